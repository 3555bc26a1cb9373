/*
 * Binds twenty piece references to their field names through two parallel arrays, one of names and
 * one of member addresses. Find, MissingPieces and Reflect walk both with the same index, so entry
 * i of one must describe entry i of the other.
 */
#include "creator/BlocksTheme.h"

#include "platform/scene/Reflect.h"

namespace ZP::Creator {

ZP_DEFINE_COMPONENT(BlocksTheme, "BlocksTheme")

const std::array<std::string_view, BlocksTheme::PIECE_COUNT>& BlocksTheme::PieceNames()
{
    // These strings are also the field names handed to the reflector, so changing one changes the
    // name its piece is stored under.
    static const std::array<std::string_view, PIECE_COUNT> names = {
        "fillerSquare",        "fillerSlope",          "horizontalSmall", "horizontalMedium", "horizontalLarge",
        "horizontalCornerIn",  "horizontalCornerOut",  "verticalSmall",   "verticalMedium",   "verticalLarge",
        "slopeBottom",         "slopeMiddle",          "slopeTop",        "slopeBottomCornerIn",
        "slopeBottomCornerOut", "slopeTopCornerIn",    "slopeTopCornerOut", "platformSmall",  "platformLarge",
        "platformEdge"};
    return names;
}

std::array<BlocksTheme::Piece*, BlocksTheme::PIECE_COUNT> BlocksTheme::Pieces()
{
    // Same order as PieceNames. A swapped pair still compiles but ties both pieces to the wrong
    // names. The pointers lead into this component and last only as long as it does.
    return {&fillerSquare,        &fillerSlope,          &horizontalSmall, &horizontalMedium, &horizontalLarge,
            &horizontalCornerIn,  &horizontalCornerOut,  &verticalSmall,   &verticalMedium,   &verticalLarge,
            &slopeBottom,         &slopeMiddle,          &slopeTop,        &slopeBottomCornerIn,
            &slopeBottomCornerOut, &slopeTopCornerIn,    &slopeTopCornerOut, &platformSmall,  &platformLarge,
            &platformEdge};
}

BlocksTheme::Piece* BlocksTheme::Find(std::string_view name)
{
    const auto& names = PieceNames();
    auto pieces = Pieces();
    for (size_t i = 0; i < PIECE_COUNT; ++i)
        if (names[i] == name) return pieces[i];
    return nullptr;
}

std::vector<std::string_view> BlocksTheme::MissingPieces() const
{
    std::vector<std::string_view> missing;
    // Pieces() is not const because Find and Reflect need writable pieces; here they are only
    // tested.
    auto pieces = const_cast<BlocksTheme*>(this)->Pieces();
    for (size_t i = 0; i < PIECE_COUNT; ++i)
        if (!*pieces[i]) missing.push_back(PieceNames()[i]);
    return missing;
}

void BlocksTheme::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    auto pieces = Pieces();
    for (size_t i = 0; i < PIECE_COUNT; ++i) r.Field(PieceNames()[i], *pieces[i]);
}

} // namespace ZP::Creator
