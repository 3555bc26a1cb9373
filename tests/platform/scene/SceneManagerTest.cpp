/*
 * Checks loading, stacking and unloading of scenes, and which objects survive each of these. The
 * fixture registers three scenes, each of which creates one object named "content<index>", so
 * finding that name tells whether the scene is present. Requests take effect as a frame ends, so
 * tests call Frames() between asking and checking. A listener notes every reported load in Loaded.
 */
#include "support/EngineTest.h"

#include <string>
#include <vector>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class SceneLoads : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Valid build indices are therefore 0 to 2. The lambda copies index because it runs at
        // load time, long after the loop variable is gone.
        for (int index = 0; index < 3; ++index)
            SceneManager::RegisterScene(index, "Scene" + std::to_string(index),
                                        [index] { GameObject::Create("content" + std::to_string(index)); });
        _listener = SceneManager::AddSceneLoadedListener(
            [this](const Scene& scene, LoadSceneMode mode) { Loaded.push_back({scene.BuildIndex, mode}); });
    }
    void TearDown() override
    {
        // The listener captures this, so it must be removed before the fixture is destroyed.
        SceneManager::RemoveSceneLoadedListener(_listener);
        SceneManager::ClearRegistrations();
        EngineTest::TearDown();
    }

    // Build index and mode of each load, in the order they were reported.
    std::vector<std::pair<int, LoadSceneMode>> Loaded;

private:
    int _listener = 0;
};

} // namespace

TEST_F(SceneLoads, LoadingReplacesTheSceneAtTheEndOfTheFrame)
{
    SceneManager::LoadScene(0);
    Frames();
    ASSERT_NE(GameObject::Find("content0"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, 0);

    // Held as a Ref because the object is destroyed by the next load, and the pointer from Find
    // could not be checked after that.
    Ref<GameObject> old(GameObject::Find("content0"));
    SceneManager::LoadScene(1);
    EXPECT_TRUE(old) << "the frame that asks finishes in the old scene";
    Frames();
    EXPECT_FALSE(old);
    EXPECT_NE(GameObject::Find("content1"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, 1);
    EXPECT_EQ(SceneManager::LoadedSceneCount(), 1);
    EXPECT_EQ(Loaded, (std::vector<std::pair<int, LoadSceneMode>>{{0, LoadSceneMode::Single}, {1, LoadSceneMode::Single}}));
}

TEST_F(SceneLoads, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsObjects)
{
    SceneManager::LoadScene(0);
    Frames();
    SceneManager::LoadScene(2, LoadSceneMode::Additive);
    Frames();
    EXPECT_NE(GameObject::Find("content0"), nullptr);
    EXPECT_NE(GameObject::Find("content2"), nullptr);
    // An additive scene joins the loaded ones without becoming the active one.
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, 0);
    EXPECT_TRUE(SceneManager::IsLoaded(2));

    // Like a load, this needs a frame to take effect.
    SceneManager::UnloadSceneAsync(2);
    Frames();
    EXPECT_EQ(GameObject::Find("content2"), nullptr);
    EXPECT_NE(GameObject::Find("content0"), nullptr);
    EXPECT_FALSE(SceneManager::IsLoaded(2));
}

TEST_F(SceneLoads, KeptObjectsSurviveEveryLoadWithTheirChildren)
{
    SceneManager::LoadScene(0);
    Frames();
    auto* master = GameObject::Create("master");
    auto* child = GameObject::Create("child", &master->GetTransform());
    SceneManager::DontDestroyOnLoad(*master);
    Ref<GameObject> kept(master), keptChild(child);
    // Goes through the other two scenes and back to 0, where the object was made, so returning
    // there must not remove it either.
    for (int index : {1, 2, 0}) {
        SceneManager::LoadScene(index);
        Frames();
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptChild);
    // Kept objects move to a scene id of their own, which is how they escape the removal of the
    // scene they were created in.
    EXPECT_EQ(master->SceneId(), SceneManager::DONT_DESTROY_ON_LOAD_SCENE);
}

TEST_F(SceneLoads, ObjectsCreatedWhileASceneIsActiveBelongToIt)
{
    SceneManager::LoadScene(0);
    Frames();
    auto* made = GameObject::Create("made later");
    // Ownership is recorded by the scene's Handle, not by its build index.
    EXPECT_EQ(made->SceneId(), SceneManager::GetActiveScene().Handle);
    Ref<GameObject> ref(made);
    SceneManager::LoadScene(1);
    Frames();
    EXPECT_FALSE(ref);
}

TEST_F(SceneLoads, BadIndicesAreLoggedAndIgnoredAndQuitStopsTheRunner)
{
    Log::Capture log;
    SceneManager::LoadScene(7);
    SceneManager::LoadScene(-1);
    Frames();
    // Nothing was loaded earlier in this test, so the count stays 0 only if both bad requests are
    // dropped.
    EXPECT_EQ(SceneManager::LoadedSceneCount(), 0);
    EXPECT_TRUE(log.Contains("scene 7 does not exist"));

    SceneManager::Quit();
    // RunFrames reports how many frames it ran: after Quit, none of the ten requested.
    EXPECT_EQ(Runtime::Get().RunFrames(10, ZP::Testing::FRAME), 0u);
}
