/*
 * Fills labels with the current language's text and font. A refresh looks the id up in the
 * language manager, sets the font for the label's role and passes the text to the virtual SetText.
 * Each variant edits a copy of that text there and hands it to TextItem::SetText, which writes to
 * the widget. The looked-up text is not kept, so every refresh starts again from the dictionary.
 */
#include "language/TextItem.h"

#include "core/GameUtilities.h"
#include "language/LanguageManager.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Font.h"
#include "platform/ui/Widgets.h"

#include <utility>
#include <vector>

namespace ZP::Language {

namespace {

// The search resumes after the inserted value, so a value that itself contains the placeholder
// does not loop for ever. The placeholder must not be empty.
void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value)
{
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

} // namespace

// Cuts the text at the markers and joins the non-empty pieces, so A\n\nB, with its markers spelled
// out, gives A and B with one line feed between them. Real line feeds are not markers and pass
// through.
std::string ApplyLineBreaks(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0, at = 0;
    auto cut = [&](size_t markerLength) {
        if (at > start) lines.push_back(text.substr(start, at - start));
        at += markerLength;
        start = at;
    };
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("\\r\\n")) cut(4);
        else if (rest.starts_with("\\r") || rest.starts_with("\\n")) cut(2);
        else ++at;
    }
    // The last piece has no marker after it. A text ending in a marker has nothing left here, so
    // it gets no trailing line feed.
    if (at > start) lines.push_back(text.substr(start, at - start));
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

// Returns the base type, so in a chain a variant's own setter has to come before SetID.
TextItem& TextItem::SetID(std::string id)
{
    _id = std::move(id);
    return *this;
}

void TextItem::Awake() { FindLabel(); }

void TextItem::OnEnable() { CheckLanguageDictionay(); }

// With no label on the object both references stay empty and _fontType keeps its default.
void TextItem::FindLabel()
{
    // A rich label is a Text too: the plain one is the Text that is not a rich label.
    for (Engine::UI::Text* text : GetGameObject().GetComponents<Engine::UI::Text>())
        if (!text->GetType().IsA(Engine::UI::RichTextLabel::StaticType())) {
            _text = text;
            break;
        }
    if (!_text) _textPro = GetGameObject().GetComponent<Engine::UI::RichTextLabel>();
    // The role comes from the font the label was authored with, read once: SetFont changes it.
    if (const Engine::UI::Text* label = _text ? _text.Get() : _textPro.Get())
        _fontType = GameUtilities::GetFontType(label->Font);
}

void TextItem::CheckLanguageDictionay()
{
    LanguageManager& language = Manager();
    if (!language.LanguageCatalog || _id.empty()) return;
    const std::string value = language.GetLanguageString(_id);
    // An unknown id and a dictionary that has not arrived both give an empty string, and the label
    // is left as it is.
    if (value.empty()) return;
    // Searches again for a label that was not there at Awake.
    if (!_text && !_textPro) FindLabel();
    SetText("");
    // The rich-text renderer draws its glyphs itself and makes no child objects, so a refresh
    // has nothing of its own to clear; children under the label are authored and stay.
    SetFont(language);
    // Markers are converted before the variants insert their values, so a marker inside an
    // inserted value stays as written.
    SetText(ApplyLineBreaks(value));
}

void TextItem::SetText(const std::string& value)
{
    if (Engine::UI::Text* text = _text.Get()) text->SetText(value);
    else if (Engine::UI::RichTextLabel* rich = _textPro.Get()) rich->SetText(value);
}

void TextItem::SetFont(const LanguageManager& language)
{
    const FontItem font = language.GetFontAsset(_fontType);
    // Role and label must be of the same kind: a plain Text with role 7 keeps its font.
    const bool nativeRole = LanguageManager::IsNativeFontType(_fontType);
    // Labels find fonts by name; the manager registered each under the name it was asked by.
    if (Engine::UI::Text* text = _text.Get()) {
        if (nativeRole && font.NativeFont) text->Font = font.NativeFont->Name();
    } else if (Engine::UI::RichTextLabel* rich = _textPro.Get()) {
        if (!nativeRole && font.RichFont) rich->Font = font.RichFont->Name();
    }
}

void TextItem::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_id", _id);
}

ComplexTextItem& ComplexTextItem::SetVariableText(std::string label)
{
    _label = std::move(label);
    return *this;
}

void ComplexTextItem::SetText(const std::string& value)
{
    std::string text = value;
    // With "120" set, "Score: _VALUE_" becomes "Score: 120"; with nothing set the placeholder
    // stays in the text.
    if (!_label.empty()) ReplaceAll(text, "_VALUE_", _label);
    TextItem::SetText(text);
}

void ComplexTextItem::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_label", _label);
}

InstrumentTextItem& InstrumentTextItem::SetMariachiName(std::string name)
{
    _mariachiName = std::move(name);
    return *this;
}

void InstrumentTextItem::SetText(const std::string& value)
{
    std::string text = value;
    // The name is looked up at each write, so it follows a language change. An id without a text
    // removes the placeholder.
    if (!_mariachiName.empty()) ReplaceAll(text, "_CHARACTER_", Manager().GetLanguageString(_mariachiName));
    TextItem::SetText(text);
}

void InstrumentTextItem::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_mariachiName", _mariachiName);
}

StageTextItem& StageTextItem::IsMasterStage(bool val)
{
    _isMaster = val;
    return *this;
}

// The "+" goes on a copy, so repeated refreshes do not pile up more of them.
void StageTextItem::SetText(const std::string& value) { TextItem::SetText(_isMaster ? value + "+" : value); }

void StageTextItem::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_isMaster", _isMaster);
}

} // namespace ZP::Language

// The method is registered by name because the broadcast reaches it through REFRESH_MESSAGE; the
// two spellings must stay identical.
ZP_DEFINE_COMPONENT(ZP::Language::TextItem, "TextItem", ZP_METHOD(ZP::Language::TextItem, CheckLanguageDictionay))
ZP_DEFINE_COMPONENT(ZP::Language::ComplexTextItem, "ComplexTextItem")
ZP_DEFINE_COMPONENT(ZP::Language::InstrumentTextItem, "InstrumentTextItem")
ZP_DEFINE_COMPONENT(ZP::Language::StageTextItem, "StageTextItem")
