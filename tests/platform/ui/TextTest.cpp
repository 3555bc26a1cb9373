/*
 * Checks text from tag parsing through line breaking, fitting and alignment to the quads a label
 * draws. Expected widths are not written down as numbers: Width measures a text without limits,
 * and tests make a rectangle slightly wider or narrower than that, so the expectations follow the
 * installed font. The content folder and the loaded fonts are shared by the whole process, so the
 * last test, which changes both, has to put the folder back and clear the fonts.
 */
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTestSupport.h"
#include "support/ScratchDir.h"
#include "support/TinyFont.h"

#include <filesystem>
#include <string>

using namespace Engine;
using ZP::Testing::UiTest;

namespace {

using TextLayout = UiTest;

UI::TextSettings Settings(std::string_view text, glm::vec2 extents, float size = 40)
{
    UI::TextSettings settings;
    settings.Text = text;
    settings.Face = UI::FindFont("Nunito-Bold");
    settings.FontSize = size;
    settings.Extents = extents;
    return settings;
}

float Width(std::string_view text, float size = 40)
{
    // An extent of 1e9 rules out wrapping and truncation, which leaves the text's natural width.
    return UI::MeasureText(Settings(text, {1e9f, 1e9f}, size)).x;
}

TEST_F(TextLayout, TheGameFontsAreInstalledWithTheContent)
{
    for (const char* name : {"Nunito-Bold", "Nunito-Black", "Nunito-BlackItalic", "Nunito-ExtraBoldItalic", "Rowdies-Regular",
                             "Rowdies-Title", "Nunito-Overlay"}) {
        ASSERT_TRUE(UI::FontExists(name)) << name << " should be in " << (Paths::ContentDir() / "fonts").string();
        EXPECT_FALSE(UI::FindFont(name)->IsBuiltIn()) << name;
    }
    EXPECT_NE(UI::FindFont("Nunito-Bold"), UI::FindFont("Rowdies-Regular"));
    EXPECT_GT(Width("Zapatilo"), 0.0f);
    EXPECT_NEAR(Width("Zapatilo", 80), 2.0f * Width("Zapatilo", 40), 1e-3f) << "layout scales linearly with size";
}

TEST_F(TextLayout, LinesBreakAtSpacesThenInsideWordsTooLongForTheLine)
{
    // One unit more than this keeps both words on a line; one less forces the break.
    float two = Width("Hola amigos");
    struct Case {
        const char* Text;
        float Width;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"Hola amigos", two + 1, {"Hola amigos"}},
        {"Hola amigos", two - 1, {"Hola", "amigos"}},
        {"Hola\namigos", 1e6f, {"Hola", "amigos"}},
        {"Hola\n\namigos", 1e6f, {"Hola", "", "amigos"}},
        {"Hola   amigos", two - 1, {"Hola", "amigos"}}, // the spaces at the break go
        {"Mariachi", Width("Maria") + 1, {"Maria", "chi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // With 1e6 of height no line is dropped for want of room, so the width and the newlines
        // alone decide.
        auto settings = Settings(c.Text, {c.Width, 1e6f});
        UI::TextLayoutResult layout = UI::LayoutText(settings);
        ASSERT_EQ(layout.Lines.size(), c.Lines.size());
        for (size_t i = 0; i < c.Lines.size(); ++i) EXPECT_EQ(layout.LineText(static_cast<int>(i)), c.Lines[i]);
        EXPECT_LE(layout.Size.x, c.Width);
    }
    // Without wrapping the line runs past the rectangle, which reports it.
    auto settings = Settings("Hola amigos", {two - 1, 1e6f});
    settings.Wrap = false;
    UI::TextLayoutResult layout = UI::LayoutText(settings);
    EXPECT_EQ(layout.Lines.size(), 1u);
    EXPECT_TRUE(layout.Truncated);
}

TEST_F(TextLayout, RichTagsStyleTheirTextAndUnknownTagsShowAsText)
{
    // The values after the text are the rich-text switch, the base size that percentages refer to,
    // and the base style.
    auto chars = UI::ParseText("<b>A</b><color=#FF000080>B</color><size=50%>C</size><i>D</i><shout>E", true, 40,
                               UI::FontStyle::Normal);
    std::string visible;
    for (const auto& c : chars) visible += static_cast<char>(c.Codepoint);
    // An unknown tag stays as seven ordinary characters, while known ones leave no character
    // behind.
    EXPECT_EQ(visible, "ABCD<shout>E");
    EXPECT_TRUE(chars[0].Bold);
    EXPECT_FALSE(chars[1].Bold);
    EXPECT_TRUE(chars[1].Tinted);
    // The last hex pair of the colour is alpha: 80 is 128 out of 255.
    EXPECT_NEAR(chars[1].Tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(chars[2].Size, 20.0f);
    EXPECT_FALSE(chars[2].Tinted);
    EXPECT_TRUE(chars[3].Italic);
    // The closing size tag brought back the base size for what follows.
    EXPECT_EQ(chars.back().Size, 40.0f);

    // Malformed tags and plain labels keep the brackets.
    for (const char* text : {"<color=#ZZZZZZ>x", "<size=big>x", "<color>x"}) {
        auto parsed = UI::ParseText(text, true, 40, UI::FontStyle::Normal);
        // Equal lengths mean that nothing was taken out as a tag: "<color>x" stays 8 characters.
        EXPECT_EQ(parsed.size(), std::string(text).size()) << text;
    }
    EXPECT_EQ(UI::ParseText("<b>x</b>", false, 40, UI::FontStyle::Normal).size(), 8u);

    // Bold is wider; a smaller size is narrower.
    EXPECT_GT(Width("<b>Hola</b>"), Width("Hola"));
    EXPECT_LT(Width("<size=20>Hola</size>"), Width("Hola"));
    // The values the game writes: a coloured number with separators.
    auto coins = UI::ParseText("<color=#875C34>1,234</color> coins", true, 40, UI::FontStyle::Normal);
    EXPECT_EQ(coins.size(), std::string("1,234 coins").size());
    EXPECT_TRUE(coins[0].Tinted);
    EXPECT_FALSE(coins.back().Tinted);
}

TEST_F(TextLayout, BestFitTakesTheLargestSizeThatFitsUpToTheMaximum)
{
    const char* text = "Descargando la musica";
    // The box is as wide as the text at size 30 plus half a unit, so 30 fits. Width grows in step
    // with size, so 31 would need a thirtieth more and does not fit.
    auto settings = Settings(text, {Width(text, 30) + 0.5f, 200});
    settings.BestFit = true;
    settings.MinSize = 10;
    settings.MaxSize = 80;
    settings.Wrap = false;
    UI::TextLayoutResult fitted = UI::LayoutText(settings);
    EXPECT_EQ(fitted.FontSize, 30.0f);
    EXPECT_FALSE(fitted.Truncated);

    settings.MaxSize = 24; // room for more, capped
    EXPECT_EQ(UI::LayoutText(settings).FontSize, 24.0f);

    settings.Extents = {5, 5}; // nothing fits: the minimum
    settings.MaxSize = 80;
    EXPECT_EQ(UI::LayoutText(settings).FontSize, 10.0f);

    // Wrapped, the text may take two lines before it shrinks.
    settings.Wrap = true;
    // At size 40 the text breaks into "Descargando la" and "musica", which just fits the two lines
    // allowed; a larger size would be too tall for two lines.
    settings.Extents = {Width("Descargando la", 40) + 0.5f, UI::FindFont("Nunito-Bold")->LineHeight(40) * 2 + 0.5f};
    UI::TextLayoutResult wrapped = UI::LayoutText(settings);
    EXPECT_EQ(wrapped.FontSize, 40.0f);
    EXPECT_EQ(wrapped.Lines.size(), 2u);

    // One long word on a button two lines tall: it shrinks to fit its line rather than split.
    settings.Text = "Languages";
    // Two lines of size 40 would fit in height if the word were split. Fitting rejects sizes that
    // break a word, so the width alone gives 30.
    settings.Extents = {Width("Languages", 30) + 0.5f, UI::FindFont("Nunito-Bold")->LineHeight(40) * 2 + 0.5f};
    UI::TextLayoutResult word = UI::LayoutText(settings);
    EXPECT_EQ(word.FontSize, 30.0f);
    EXPECT_EQ(word.Lines.size(), 1u);
    EXPECT_FALSE(word.WordBroken);
}

TEST_F(TextLayout, AlignmentPlacesLinesAndTruncationDropsWhatDoesNotFit)
{
    auto face = UI::FindFont("Nunito-Bold");
    float lineHeight = face->LineHeight(40);
    // Three lines of text in a box for two, so the third is dropped and the result reports it.
    auto settings = Settings("uno\ndos\ntres", {400, lineHeight * 2 + 1});
    settings.Alignment = UI::TextAnchor::UpperCenter;
    UI::TextLayoutResult layout = UI::LayoutText(settings);
    ASSERT_EQ(layout.Lines.size(), 2u);
    EXPECT_TRUE(layout.Truncated);
    // Centring leaves half of the spare width on the left.
    EXPECT_NEAR(layout.Glyphs[0].Pen.x, (400 - Width("uno")) / 2, 1e-3f);
    // Baselines are measured upwards from the bottom of the rectangle: the first line's top
    // touches the upper edge and its baseline lies one ascender below.
    EXPECT_NEAR(layout.Lines[0].Baseline, settings.Extents.y - face->Ascender(40), 1e-3f);

    settings.Truncate = false;
    settings.Alignment = UI::TextAnchor::LowerRight;
    settings.Extents = {400, 1000};
    layout = UI::LayoutText(settings);
    ASSERT_EQ(layout.Lines.size(), 3u);
    const UI::TextLine& last = layout.Lines[2];
    EXPECT_NEAR(layout.Glyphs[last.FirstGlyph].Pen.x, 400 - Width("tres"), 1e-3f);
    EXPECT_NEAR(layout.Size.y, lineHeight * 3, 1e-3f);
    // Aligned to the bottom, the last line has its top one line height above the lower edge and
    // its baseline one ascender below that.
    EXPECT_NEAR(last.Baseline, lineHeight - face->Ascender(40), 1e-3f);
}

TEST_F(TextLayout, LabelsMeasureAndDrawThroughTheirRectangle)
{
    GameObject& canvas = MakeCanvas();
    auto& rect = MakeRect(canvas, "Label", {0, 0}, {600, 200});
    auto* label = rect.GetGameObject().AddComponent<UI::Text>();
    label->Font = "Nunito-Bold";
    label->FontSize = 40;
    // 16 characters, of which the space draws nothing: hence 15 quads below.
    label->SetText("¡Hola, mariachi!");
    EXPECT_NEAR(label->PreferredWidth(), Width("¡Hola, mariachi!"), 1e-3f);
    EXPECT_NEAR(label->PreferredHeight(), UI::FindFont("Nunito-Bold")->LineHeight(40), 1e-3f);
    Frames(1);
    const auto& draws = UI::FrameDrawList();
    ASSERT_EQ(draws.size(), 1u);
    // One quad per visible glyph, from the font's atlas.
    EXPECT_EQ(draws[0].Quads.size(), 15u);
    ASSERT_NE(draws[0].Quads[0].Texture, nullptr);
    EXPECT_GT(draws[0].Quads[0].Texture->Version, 1u);
}

TEST_F(TextLayout, AMissingFontFallsBackWithALogLineAndTextStillDraws)
{
    // A content folder of the test's own, so that the fallbacks are the same with or without
    // the game's font packages: first it holds the default font alone, then no font at all.
    const ZP::Testing::ScratchDir content("zp-fonts");
    // Puts the folder back and clears the fonts on every way out of the test, including an ASSERT
    // that returns early. The folder goes first, so that no later lookup reads the scratch one.
    // Being declared after the scratch folder, this is destroyed before it.
    struct RestoreContent {
        ~RestoreContent()
        {
            Paths::SetContentDir(ZP_BUILD_CONTENT_DIR);
            UI::ClearFonts();
        }
    } restore;
    const std::filesystem::path defaultFont = content.Folder("fonts") / "Nunito-Black.ttf";
    ZP::Testing::WriteTinyFont(defaultFont);
    Paths::SetContentDir(content.Path());
    // Fonts already loaded could hide the change of folder, so they are dropped before the lookup.
    UI::ClearFonts();
    {
        Log::Capture capture;
        auto font = UI::FindFont("Comic-Regular");
        EXPECT_TRUE(capture.Contains("font \"Comic-Regular\" is missing"));
        EXPECT_EQ(font, UI::DefaultFont());
        EXPECT_FALSE(font->IsBuiltIn()) << "the default font stands in while it is there";
    }

    // No font files at all: the built-in face still lays text out and fills an atlas.
    std::filesystem::remove(defaultFont);
    // Without this the default font loaded above could still be found although its file is gone.
    UI::ClearFonts();
    Log::Capture capture;
    GameObject& canvas = MakeCanvas();
    auto& rect = MakeRect(canvas, "Label", {0, 0}, {400, 100});
    auto* label = rect.GetGameObject().AddComponent<UI::Text>();
    label->Font = "Nunito-Bold";
    label->SetText("Error 42");
    Frames(1);
    EXPECT_TRUE(capture.Contains("the default font Nunito-Black is missing"));
    EXPECT_TRUE(label->ResolvedFont()->IsBuiltIn());
    EXPECT_GT(label->PreferredWidth(), 0.0f);
    ASSERT_EQ(UI::FrameDrawList().size(), 1u);
    // "Error 42" has seven visible glyphs; the space makes no quad.
    EXPECT_EQ(UI::FrameDrawList()[0].Quads.size(), 7u);

    // The font arrives later (as remote content does): the label takes it.
    const std::filesystem::path late = content / "Nunito_700Bold.ttf";
    ZP::Testing::WriteTinyFont(late);
    // The font is stored under the name given here, not under the file's own, and the label has
    // asked for that name from the start, so nothing on the label needs to change.
    ASSERT_NE(UI::LoadFontFile("Nunito-Bold", late), nullptr);
    EXPECT_FALSE(label->ResolvedFont()->IsBuiltIn());
}

} // namespace
