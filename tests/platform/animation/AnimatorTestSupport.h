#pragma once
// A small rig for animator tests: "Rig" (Animator, event recorder) > "Body" > "Head" (a
// material target), built through the prefab loader from an inline controller, and run by the
// real frame loop.
#include "platform/animation/Animator.h"
#include "platform/scene/Prefab.h"
#include "support/EngineTest.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ZP::Testing {

// Records the animation events it receives, in order: "Hit", "Step:7".
class EventRecorder : public Engine::Behaviour {
    ZP_COMPONENT(EventRecorder, Engine::Behaviour)
public:
    void Hit() { Calls.push_back("Hit"); }
    void Step(int value) { Calls.push_back("Step:" + std::to_string(value)); }
    std::vector<std::string> Calls;
};

// A renderer stand-in: keeps the material properties it is given and reports a rest value.
class MaterialProbe : public Engine::Behaviour, public Engine::IMaterialPropertyTarget {
    ZP_COMPONENT(MaterialProbe, Engine::Behaviour)
public:
    void SetFloat(std::string_view property, float value) override { Values[std::string(property)] = {value, 0, 0, 0}; }
    void SetVector(std::string_view property, const glm::vec4& value) override { Values[std::string(property)] = value; }
    void SetColor(std::string_view property, const Engine::Color& value) override
    {
        Values[std::string(property)] = value.ToVec4();
    }
    bool GetFloat(std::string_view property, float& value) const override
    {
        auto found = Values.find(std::string(property));
        if (found == Values.end()) return false;
        value = found->second.x;
        return true;
    }
    std::map<std::string, glm::vec4> Values;
};

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Engine::AnimationAssets::SetRoot(_root);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Engine::AnimationAssets::UnloadAll();
    }

public:
    void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::path file = _root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        Engine::AnimationAssets::SetRoot(_root); // re-list the folder
    }

    // `controller` is what the Animator's "controller" field holds: a path or a document.
    Engine::Animator& MakeRig(const Engine::Json& controller)
    {
        Engine::Json rig = Engine::Json::parse(R"({
            "name": "Rig",
            "components": [{"type": "Animator"}, {"type": "AnimatorTestEventRecorder"}],
            "children": [{"name": "Body", "children": [{"name": "Head", "scale": [1, 1, 1],
                                                        "components": [{"type": "AnimatorTestMaterialProbe"}]}]}]})");
        rig["components"][0]["controller"] = controller;
        Engine::GameObject* root = Engine::Prefab::Build(rig, "rig.json");
        _rig = root;
        return *root->GetComponent<Engine::Animator>();
    }
    Engine::Animator& MakeRig(const char* controller) { return MakeRig(Engine::Json::parse(controller)); }

    Engine::Transform& Body() const { return *_rig->GetTransform().Find("Body"); }
    Engine::Transform& Head() const { return *_rig->GetTransform().Find("Body/Head"); }
    std::vector<std::string>& Events() const { return _rig->GetComponent<EventRecorder>()->Calls; }
    MaterialProbe& Probe() const { return *Head().GetGameObject().GetComponent<MaterialProbe>(); }
    static std::string State(const Engine::Animator& animator, int layer = 0)
    {
        return animator.GetCurrentStateInfo(layer).Name;
    }

    ScratchDir _scratch{"zp-animations"};
    const std::filesystem::path _root = _scratch.Path();
    Engine::GameObject* _rig = nullptr;
};

} // namespace ZP::Testing
