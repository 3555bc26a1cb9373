// The counting coin label: its abbreviation, the rounding direction while it counts, and that
// an immediate write wins over a count still running.
#include "support/EngineTest.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/CoinCounterFx.h"

#include <cmath>

using namespace Engine;
using ZP::Gameplay::CoinCounterFx;

namespace {

class CoinCounter : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GameObject* label = GameObject::Create("Coins");
        label->AddComponent<UI::RectTransform>();
        _text = label->AddComponent<UI::Text>();
        // White is the label's own colour; the pulse test later expects its green to come back to
        // 1.0.
        _text->SetColor(Color::White());
    }
    UI::Text* _text = nullptr;
};

const Color BLUE{0.2f, 0.5f, 1.0f, 1.0f};
const Color RED{1.0f, 0.2f, 0.2f, 1.0f};

} // namespace

TEST_F(CoinCounter, AbbreviatesAboveTheMaximumOnly)
{
    CoinCounterFx counter(_text, BLUE, RED);
    counter.SetIsAbbreviated(true, 1'000'000);
    // A value equal to the maximum still shows in full. Beyond it the single decimal is cut, not
    // rounded, so 1,299,999 gives 1.2M rather than 1.3M, and a zero decimal is dropped, as in 3M.
    const std::pair<int64_t, const char*> cases[] = {
        {999'999, "999,999"}, {1'000'000, "1,000,000"}, {1'234'567, "1.2M"}, {3'000'000, "3M"}, {1'299'999, "1.2M"}};
    for (auto [value, shown] : cases) {
        SCOPED_TRACE(value);
        counter.Animate(value, value);
        EXPECT_EQ(_text->GetText(), shown);
    }
    CoinCounterFx plain(_text, BLUE, RED);
    plain.Animate(3'000'000, 3'000'000);
    EXPECT_EQ(_text->GetText(), "3,000,000");
}

TEST_F(CoinCounter, CountsDownThroughFloorsAndUpThroughCeilings)
{
    struct Case {
        int64_t from, to;
        bool down;
    };
    for (Case c : {Case{1000, 950, true}, Case{950, 1000, false}}) {
        SCOPED_TRACE(c.down ? "down" : "up");
        CoinCounterFx counter(_text, BLUE, RED);
        counter.Animate(c.from, c.to);
        Frames(1);
        // Recomputes the count after one frame. Passing the frame time straight in as progress
        // assumes a count of one second. At an eased progress of 0.05 the way down would be at
        // 997.5 and show 997, the way up at 952.5 and show 953.
        const float value = static_cast<float>(c.from) +
                            static_cast<float>(c.to - c.from) * Tween::Evaluate(Ease::OutQuart, ZP::Testing::FRAME);
        const int64_t expected = static_cast<int64_t>(c.down ? std::floor(value) : std::ceil(value));
        EXPECT_EQ(counter.Shown(), expected);
        RunSeconds(1.1);
        EXPECT_EQ(_text->GetText(), c.down ? "950" : "1,000");
        EXPECT_EQ(counter.Event(), c.down ? ZP::CoinsEvent::decrease : ZP::CoinsEvent::increase);
    }
}

TEST_F(CoinCounter, AnEqualWriteShowsAtOnceAndStopsARunningCount)
{
    CoinCounterFx counter(_text, BLUE, RED);
    counter.Animate(0, 5000);
    RunSeconds(0.2);
    // Unless a count is still running here, the final check would pass without proving anything.
    ASSERT_TRUE(counter.IsCounting());
    counter.Animate(42, 42);
    EXPECT_EQ(_text->GetText(), "42");
    // Runs past the old count's end, so that a late write from it would show.
    RunSeconds(1.5);
    EXPECT_EQ(_text->GetText(), "42") << "the old count must not overwrite the new value";
}

TEST_F(CoinCounter, PulsesTheEventColourAndReturnsToItsOwn)
{
    CoinCounterFx counter(_text, BLUE, RED);
    counter.SetHasScaleTween(false);
    counter.Animate(100, 50);
    RunSeconds(0.14);
    // Falling from 100 to 50 picks the third constructor argument. White and RED share a red of
    // 1.0, so the green check below is the one that shows the pulse.
    EXPECT_NEAR(_text->GetColor().r, RED.r, 0.02f);
    EXPECT_NEAR(_text->GetColor().g, RED.g, 0.02f);
    RunSeconds(0.6);
    EXPECT_NEAR(_text->GetColor().g, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(_text->GetTransform().LocalScale().y, 1.0f) << "no height pulse once switched off";
}
