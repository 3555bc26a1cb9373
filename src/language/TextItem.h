#pragma once
// A localised label: the component on a plain Text or a RichTextLabel that knows the label's
// text id and font role, and fills it from the current language whenever it becomes active and
// whenever the language manager broadcasts "CheckLanguageDictionay". Until the id has a text
// the label keeps the text it was authored with.
//
// The variants insert something into the looked-up text: a value ("_VALUE_"), a character's
// name ("_CHARACTER_"), or the "+" of a master stage. Code sets their extra field, then calls
// CheckLanguageDictionay().
#include "core/Enums.h"
#include "platform/scene/Component.h"

#include <string>
#include <string_view>

namespace Engine::UI {
class Text;
class RichTextLabel;
} // namespace Engine::UI

namespace ZP::Language {

class LanguageManager;

// The catalog's line-break markers (backslash-r backslash-n, backslash-r, backslash-n, written
// as two characters each) become line feeds; empty lines between markers are dropped.
std::string ApplyLineBreaks(std::string_view text);

class TextItem : public Engine::Behaviour {
    ZP_COMPONENT(TextItem, Engine::Behaviour)
public:
    TextItem& SetID(std::string id);
    const std::string& ID() const { return _id; }
    FontType GetFontType() const { return _fontType; }

    // Refreshes the label from the current language (also reached by name from the broadcast).
    void CheckLanguageDictionay();
    // Writes into the plain label if there is one, else into the rich label.
    virtual void SetText(const std::string& value);
    // The font the language gives this label's role, when the label is of the role's kind.
    void SetFont(const LanguageManager& language);

    void Awake() override;
    void OnEnable() override;
    void Reflect(Engine::Reflector& r) override;

private:
    void FindLabel();

    std::string _id;
    Engine::Ref<Engine::UI::Text> _text;
    Engine::Ref<Engine::UI::RichTextLabel> _textPro;
    FontType _fontType = FontType::native_black;
    bool _labelFound = false;
};

// Replaces every "_VALUE_" of the text with `_label` when one is set.
class ComplexTextItem : public TextItem {
    ZP_COMPONENT(ComplexTextItem, TextItem)
public:
    ComplexTextItem& SetVariableText(std::string label);
    void SetText(const std::string& value) override;
    void Reflect(Engine::Reflector& r) override;

private:
    std::string _label;
};

// Replaces every "_CHARACTER_" with the current language's name for `_mariachiName` ("Tito", ...).
class InstrumentTextItem : public TextItem {
    ZP_COMPONENT(InstrumentTextItem, TextItem)
public:
    InstrumentTextItem& SetMariachiName(std::string name);
    void SetText(const std::string& value) override;
    void Reflect(Engine::Reflector& r) override;

private:
    std::string _mariachiName;
};

// A stage title: a master stage's gets "+" after it.
class StageTextItem : public TextItem {
    ZP_COMPONENT(StageTextItem, TextItem)
public:
    StageTextItem& IsMasterStage(bool val);
    void SetText(const std::string& value) override;
    void Reflect(Engine::Reflector& r) override;

private:
    bool _isMaster = false;
};

} // namespace ZP::Language
