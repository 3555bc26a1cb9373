/*
 * Checks the components that put a language's text and font on a label. A label is made with an
 * authored font and text, an item with a string id is attached, and loading a language then
 * refreshes the items. The authored text doubles as the sign of an untouched label, since an item
 * without a string to show leaves it alone. The font a label starts with decides its role, so it
 * has to be set before the item is attached.
 */
#include "language/LanguageTestSupport.h"

#include "language/TextItem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

using namespace Engine;
using ZP::FontType;
using ZP::Language::TextItem;
using ZP::Testing::Dictionary;

namespace {

using TextItems = ZP::Testing::LanguageTest;

// The template argument picks a plain or a rich label. The font is assigned here, ahead of
// Localise, because the item derives its role from it.
template <class Label = UI::Text>
Label& MakeLabel(const std::string& font, const std::string& text = "Authored")
{
    auto* label = GameObject::Create("Label")->AddComponent<Label>();
    label->Font = font;
    label->SetText(text);
    return *label;
}

template <class Item = TextItem>
Item& Localise(UI::Text& label, const std::string& id)
{
    auto& item = *label.GetGameObject().AddComponent<Item>();
    item.SetID(id);
    return item;
}

TEST_F(TextItems, FillTheirLabelOnTheBroadcastAndTurnLineBreakMarkersIntoLines)
{
    AddTwoLanguages();
    // Replaces the English dictionary of AddTwoLanguages under the same key. The doubled
    // backslashes put a literal backslash and letter in the string, not a control character; only
    // the last entry holds a real line feed.
    AddDictionary("LANG_EN", Dictionary({{"LabelsMenu",
                                          {"One\\nTwo", "Line\\n", "A\\n\\nB", "A\\r\\nB", "A\\rB", "\\nLead",
                                           "No break", "Real\nline feed"}}}));
    Publish();
    // Markers at either end vanish and a run of them becomes one break: "A", two markers, "B"
    // gives two lines with no blank one between. A real line feed passes through as it is.
    const std::vector<std::string> expected = {"One\nTwo", "Line", "A\nB", "A\nB", "A\nB", "Lead", "No break",
                                               "Real\nline feed"};
    std::vector<UI::Text*> labels;
    for (size_t i = 0; i < expected.size(); ++i) {
        labels.push_back(&MakeLabel("Nunito-Bold"));
        Localise(*labels.back(), "menu_" + std::to_string(i));
    }
    UI::Text& unknown = MakeLabel("Nunito-Bold");
    // The menu block has eight strings, so menu_99 finds none. The label must then keep its
    // authored text instead of going blank.
    Localise(unknown, "menu_99");
    UI::Text& noId = MakeLabel("Nunito-Bold");
    Localise(noId, "");
    EXPECT_EQ(labels[0]->GetText(), "Authored") << "no catalog yet: the authored text stays";

    LoadedManager("LANG_EN");
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(labels[i]->GetText(), expected[i]) << i;
    EXPECT_EQ(unknown.GetText(), "Authored");
    EXPECT_EQ(noId.GetText(), "Authored");

    // An item that becomes active fills its label at once, without a broadcast.
    UI::Text& late = MakeLabel("Nunito-Bold");
    // Switched off before the item is attached; the language is already loaded, so on an active
    // object the text would not wait for the activation below.
    late.GetGameObject().SetActive(false);
    Localise(late, "menu_6");
    EXPECT_EQ(late.GetText(), "Authored");
    late.GetGameObject().SetActive(true);
    EXPECT_EQ(late.GetText(), "No break");
}

TEST_F(TextItems, VariantsInsertAValueACharacterNameOrTheMasterPlus)
{
    AddTwoLanguages();
    // Both markers appear twice in their string, so replacing just the first one would fail the
    // test.
    AddDictionary("LANG_EN", Dictionary({{"LabelsGameplay",
                                          {"Attempt _VALUE_ of _VALUE_", "_CHARACTER_ plays the _CHARACTER_"}},
                                         {"LabelsStages", {"Sunrise"}},
                                         {"TitoName", "Tito"}}));
    Publish();
    // Built from a prefab, as the scenes author them: the fields by their names.
    const auto build = [](const char* type, nlohmann::ordered_json fields) {
        fields["type"] = type;
        // The object gets its label and its item from one prefab, so the item's fields are set by
        // the build and not by calls such as SetID.
        GameObject* object = Prefab::Build(
            {{"name", type}, {"components", {{{"type", "Text"}, {"text", "Authored"}}, fields}}}, "test");
        return object->GetComponent<UI::Text>();
    };
    UI::Text* withValue = build("ComplexTextItem", {{"_id", "gameplay_0"}, {"_label", "3"}});
    UI::Text* withoutValue = build("ComplexTextItem", {{"_id", "gameplay_0"}});
    UI::Text* character = build("InstrumentTextItem", {{"_id", "gameplay_1"}, {"_mariachiName", "Tito"}});
    UI::Text* master = build("StageTextItem", {{"_id", "stages_0"}, {"_isMaster", true}});
    UI::Text* normal = build("StageTextItem", {{"_id", "stages_0"}});
    LoadedManager("LANG_EN");
    EXPECT_EQ(withValue->GetText(), "Attempt 3 of 3");
    // Without a _label there is nothing to insert, and the marker stays visible in the text.
    EXPECT_EQ(withoutValue->GetText(), "Attempt _VALUE_ of _VALUE_");
    EXPECT_EQ(character->GetText(), "Tito plays the Tito");
    EXPECT_EQ(master->GetText(), "Sunrise+");
    EXPECT_EQ(normal->GetText(), "Sunrise");

    // Code sets the extra field, then asks for a refresh.
    auto* value = withoutValue->GetGameObject().GetComponent<ZP::Language::ComplexTextItem>();
    // The setter returns the item, so the refresh can be chained. It starts again from the
    // dictionary's string, which still has its markers.
    value->SetVariableText("12").CheckLanguageDictionay();
    EXPECT_EQ(withoutValue->GetText(), "Attempt 12 of 12");
    normal->GetGameObject().GetComponent<ZP::Language::StageTextItem>()->IsMasterStage(true).CheckLanguageDictionay();
    EXPECT_EQ(normal->GetText(), "Sunrise+");
}

TEST_F(TextItems, TheRoleComesFromTheAuthoredFontAndOnlyAMatchingLabelKindTakesTheLanguageFont)
{
    AddTwoLanguages();
    AddFont("Spanish-Titles", "fonts/titles.ttf");
    // Names one new font for both the plain and the rich title role, so the first and the fifth
    // case below change font on the switch to Spanish.
    AddDictionary("LANG_ES", Dictionary({{"LabelsMenu", {"Jugar"}},
                                         {"Titles", "Spanish-Titles"},
                                         {"TitlesPro", "Spanish-Titles"}}));
    Publish();
    struct Case {
        const char* AuthoredFont;
        bool Rich;
        FontType Role;
        const char* FontAfter;
    };
    // Two steps lead to FontAfter: the authored font gives the role, and the role gives the
    // dictionary's font. "Rowdies-Bold" has no entry, becomes native_black, and Black names
    // Nunito-Black. The rich "Nunito-Title" becomes rich_titles, and TitlesPro names Nunito-Black.
    // The same font on a plain label gets the same role but keeps its name, as the kinds differ.
    const Case cases[] = {
        {"Rowdies-Regular", false, FontType::native_titles, "Rowdies-Regular"},
        {"Nunito-Bold", false, FontType::native_regular, "Nunito-Bold"},
        {"Rowdies-Bold", false, FontType::native_black, "Nunito-Black"}, // not in the font table
        {"", false, FontType::native_black, "Nunito-Black"},
        {"Nunito-Title", true, FontType::rich_titles, "Nunito-Black"},
        {"Nunito-Title", false, FontType::rich_titles, "Nunito-Title"},     // a plain label with a rich role
        {"Rowdies-Regular", true, FontType::native_titles, "Rowdies-Regular"}, // a rich label with a plain role
    };
    std::vector<UI::Text*> labels;
    for (const Case& c : cases) {
        UI::Text& label = c.Rich ? MakeLabel<UI::RichTextLabel>(c.AuthoredFont) : MakeLabel(c.AuthoredFont);
        // The role is known as soon as the item is attached, before any language has loaded.
        EXPECT_EQ(Localise(label, "menu_0").GetFontType(), c.Role) << c.AuthoredFont;
        labels.push_back(&label);
    }
    LoadedManager("LANG_EN");
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->Font, cases[i].FontAfter);
        // A mismatch between label and role affects the font alone; the text is filled in for each
        // case.
        EXPECT_EQ(labels[i]->GetText(), "Play");
    }

    // The role stays what the authored font gave when the language's font names differ.
    ZP::Language::Manager().SetLanguage("LANG_ES", false);
    LoadedManager("LANG_ES");
    // By now the first refresh has overwritten the fonts: label 4 went from "Nunito-Title" to
    // "Nunito-Black". A role worked out again from the current name could come out different, so
    // the item has to keep the first one.
    EXPECT_EQ(labels[0]->Font, "Spanish-Titles");
    EXPECT_EQ(labels[4]->Font, "Spanish-Titles");
    EXPECT_EQ(labels[0]->GetText(), "Jugar");
    EXPECT_EQ(labels[0]->ResolvedFont(), ZP::Language::Manager().LanguageFonts.at("Spanish-Titles").NativeFont);
}

TEST_F(TextItems, ARefreshKeepsTheAuthoredChildrenOfARichLabel)
{
    AddTwoLanguages();
    Publish();
    auto& rich = MakeLabel<UI::RichTextLabel>("Nunito-Title");
    GameObject* icon = GameObject::Create("Icon", &rich.GetTransform());
    GameObject::Create("Glow", &icon->GetTransform());
    Localise(rich, "menu_1");
    LoadedManager("LANG_EN");
    // Extra frames, so that children removed or added a little after the refresh would show in the
    // counts below.
    Frames(2);
    EXPECT_EQ(rich.GetText(), "Options");
    ASSERT_EQ(rich.GetGameObject().ChildObjectCount(), 1);
    // The same object, not a rebuilt copy, so pointers held to an authored child stay usable after
    // a refresh.
    EXPECT_EQ(rich.GetGameObject().ChildObject(0), icon);
    EXPECT_EQ(icon->ChildObjectCount(), 1);
}

} // namespace
