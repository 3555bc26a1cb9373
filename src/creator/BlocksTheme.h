#pragma once
// One art set for the block grid: the twenty piece templates a run is dressed with. A
// component on a theme template's root ("Endless/Themes/Canyon"); a missing piece is skipped.
#include "platform/scene/Component.h"

#include <array>
#include <string_view>
#include <vector>

namespace ZP::Creator {

class BlocksTheme : public Engine::Component {
    ZP_COMPONENT(BlocksTheme, Engine::Component)
public:
    using Piece = Engine::Ref<Engine::GameObject>;

    Piece fillerSquare, fillerSlope;
    Piece horizontalSmall, horizontalMedium, horizontalLarge, horizontalCornerIn, horizontalCornerOut;
    Piece verticalSmall, verticalMedium, verticalLarge;
    Piece slopeBottom, slopeMiddle, slopeTop;
    Piece slopeBottomCornerIn, slopeBottomCornerOut, slopeTopCornerIn, slopeTopCornerOut;
    Piece platformSmall, platformLarge, platformEdge;

    static constexpr size_t PIECE_COUNT = 20;
    // The field names, in their order.
    static const std::array<std::string_view, PIECE_COUNT>& PieceNames();
    // The piece by its field name; null for an unknown name.
    Piece* Find(std::string_view name);
    // The names of the pieces not set (or whose template is gone).
    std::vector<std::string_view> MissingPieces() const;

    void Reflect(Engine::Reflector& r) override;

private:
    std::array<Piece*, PIECE_COUNT> Pieces();
};

} // namespace ZP::Creator
