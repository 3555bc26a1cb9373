/*
 * Builds the scene objects for one run of cells: tiles and fillers, a surface collider, and for
 * ground runs the two ends. Render draws the surface first, since a slope's height in _size.y is
 * only known after RenderSlope and the collider and end checks read it. CheckVerticalAsset then
 * looks at the neighbouring column and either draws a joint against terrain at least as high, or
 * has MeasureVerticalAsset count the free rows and DrawVerticalAsset hang a wall there. Rows grow
 * downwards while y grows upwards, so a larger row means lower ground. The width has to be set
 * through SetSize before Render.
 */
#include "creator/AssetSchematic.h"

#include "creator/BlocksTheme.h"
#include "creator/CreatorValues.h"
#include "creator/IBuilder.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZP::Creator {

namespace {

constexpr float W = CreatorValues::WIDTH;
constexpr float H = CreatorValues::HEIGHT;
constexpr float SW = CreatorValues::SLOPE_WIDTH;

Engine::GameObject* Child(std::string name, Engine::Transform& parent)
{
    Engine::GameObject* object = Engine::GameObject::Create(std::move(name), &parent);
    object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    return object;
}

Engine::GameObject* ColliderObject(Engine::Transform& parent, const glm::vec3& size, const glm::vec3& center)
{
    Engine::GameObject* object = Child("collider", parent);
    object->SetLayer(SURFACE_LAYER);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    return object;
}

// A slope neighbour's end at the joint is its low end: the right end of a falling slope on the
// left, the left end of a rising slope on the right.
bool NeighbourLowEndFaces(const Quadrant& neighbour, bool isFront)
{
    return isFront ? !neighbour.IsGoingUp : neighbour.IsGoingUp;
}

} // namespace

// The parent and the manager are kept as plain pointers, so both must outlive this object. The
// size stays at one cell by one until SetSize is called.
AssetSchematic::AssetSchematic(const glm::vec3& origin, std::shared_ptr<const Quadrant> block, Engine::Transform& parent,
                               const IBuilder& manager)
    : _origin(origin), _parent(&parent), _quad(std::move(block)), _manager(&manager)
{
}

AssetSchematic::Piece AssetSchematic::Get(Engine::Ref<Engine::GameObject> BlocksTheme::*piece) const
{
    const BlocksTheme* theme = _manager->GetTheme();
    return theme ? (theme->*piece).Get() : nullptr;
}

bool AssetSchematic::IsSlopeRun() const { return _quad->IsGround && _quad->IsSlope; }

// isFront means the left end throughout this class.
bool AssetSchematic::LowEndAt(bool isFront) const
{
    return IsSlopeRun() && (isFront ? _quad->IsGoingUp : !_quad->IsGoingUp);
}

// The height comes from _size.y, which RenderSlope fills in; for flat runs and platforms the
// result is 0, so callers can add it without a case of their own.
int AssetSchematic::SlopeHeight() const { return IsSlopeRun() ? Engine::Mathf::RoundToInt(_size.y) : 0; }

Engine::GameObject* AssetSchematic::DrawGroundFiller(Piece filler, const glm::vec3& position, const glm::vec3& scale,
                                                     Engine::Transform& parent)
{
    if (!filler) return nullptr;
    Engine::GameObject* made = Engine::Instantiate(*filler, &parent);
    if (!made) return nullptr;
    made->GetTransform().SetLocalPosition(position);
    made->GetTransform().SetLocalScale(scale);
    return made;
}

Engine::GameObject* AssetSchematic::DrawAsset(Piece asset, Engine::Transform& parent, const glm::vec3& position, float,
                                              bool isFlipped)
{
    if (!asset) return nullptr;
    Engine::GameObject* made = Engine::Instantiate(*asset, &parent);
    if (!made) return nullptr;
    // Mirroring negates the template's own x scale instead of setting it to -1, so a template
    // scaled to 2 becomes -2 and keeps its size. The piece then extends to the other side of its
    // position.
    if (isFlipped) {
        glm::vec3 scale = made->GetTransform().LocalScale();
        scale.x = -scale.x;
        made->GetTransform().SetLocalScale(scale);
    }
    made->GetTransform().SetLocalPosition(position);
    return made;
}

void AssetSchematic::Render()
{
    const int X = _quad->X, Y = _quad->Y;
    Engine::GameObject* run = Engine::GameObject::Create("horizontal: " + std::to_string(X) + "_" + std::to_string(Y));
    // The origin is a world position: it is set before the run gets its parent, and SetParent is
    // told to keep it.
    run->GetTransform().SetPosition(_origin);
    run->GetTransform().SetParent(_parent, true);
    _run = run;
    Engine::Transform& visuals = Child("visuals", run->GetTransform())->GetTransform();

    if (IsSlopeRun()) RenderSlope(visuals);
    else if (_quad->IsGround) RenderFlat(visuals);
    else RenderPlatform(visuals);

    // This must come after the Render call for the run's kind, because RenderSlope writes the
    // height that the tilted collider is computed from.
    CreateSurfaceCollider(run->GetTransform(), _quad->GetGroundType() == GroundType::slope);

    if (!_quad->IsGround) return;
    const int w = static_cast<int>(_size.x);
    // An end on the grid's border has no neighbouring column to compare with, so it gets neither
    // joint nor wall here. RenderFlat covers border half cells itself.
    if (X > 0) CheckVerticalAsset(true, visuals);
    if (X + w < _manager->GetColumns()) CheckVerticalAsset(false, visuals);
}

// Draws a slope by climbing from its low end, which is on the left when rising and on the right
// when falling. The height follows from the width, one row for each SW of width, so a run twice as
// wide as SW is 2 rows high and starts 2 rows below the origin.
void AssetSchematic::RenderSlope(Engine::Transform& visuals)
{
    const float w = _size.x;
    const float h = w / SW;
    _size.y = h;
    const bool rising = _quad->IsGoingUp;
    const float x0 = rising ? 0.0f : w * W;
    const float y0 = -h * H;
    // The triangle is scaled by h on both axes, so its steepness stays the same at any length; a
    // negative x scale mirrors it for a falling slope.
    DrawGroundFiller(Get(&BlocksTheme::fillerSlope), {x0, y0, 0.0f}, {rising ? h : -h, h, 1.0f}, visuals);

    const int steps = Engine::Mathf::RoundToInt(w / SW);
    glm::vec3 at{x0, y0, 0.0f};
    // The first step leaves out its bottom piece and the last its top piece, because those two
    // ends depend on the neighbours and are drawn by DrawJoint or MeasureVerticalAsset. With 2
    // steps the order is middle, top, bottom, middle.
    for (int i = 0; i < steps; ++i) {
        if (i > 0) DrawAsset(Get(&BlocksTheme::slopeBottom), visuals, at, SW, !rising);
        DrawAsset(Get(&BlocksTheme::slopeMiddle), visuals, at, SW, !rising);
        if (i < steps - 1) DrawAsset(Get(&BlocksTheme::slopeTop), visuals, at, SW, !rising);
        at.x += rising ? SW : -SW;
        at.y += H;
    }
    // These are the rows between the slope's low end and the bottom of the grid: with 10 rows, Y
    // at 4 and h of 2, the square filler is 4 rows high.
    const float rows = static_cast<float>(_manager->GetRows()) - (h + static_cast<float>(_quad->Y));
    DrawGroundFiller(Get(&BlocksTheme::fillerSquare), {0.0f, -h * H, 0.0f}, {w, rows, 1.0f}, visuals);
}

// Draws the surface between the two outer half cells and fills the ground below. Those half cells
// are left free for joints and corners, which differ with the neighbour.
void AssetSchematic::RenderFlat(Engine::Transform& visuals)
{
    const float w = _size.x;
    const int P = _manager->GetPreBlocks();
    const float Pf = static_cast<float>(P);
    const float rows = static_cast<float>(_manager->GetRows() - _quad->Y);
    const std::array<Piece, 3> surface{Get(&BlocksTheme::horizontalSmall), Get(&BlocksTheme::horizontalMedium),
                                       Get(&BlocksTheme::horizontalLarge)};
    const std::array<float, 3> widths{0.5f * W, 1.0f * W, 3.0f * W};
    if (_quad->X == 0) {
        // The first column reaches left beyond the grid, under the runner's way in.
        DrawAssetGroup(surface, widths, Pf, {-(Pf + 0.5f) * W, 0.0f, 0.0f}, visuals, true, false, false);
        // With 3 pre-blocks, (0.5 - 3.5) puts the filler at -3W and makes it 3 cells wide, ending
        // at the grid's edge. The surface group above starts at -3.5W and steps in by half a cell,
        // so it covers the same stretch.
        DrawGroundFiller(Get(&BlocksTheme::fillerSquare), {(0.5f - (Pf + 0.5f)) * W, 0.0f, 0.0f}, {Pf, rows, 1.0f}, visuals);
        DrawAsset(Get(&BlocksTheme::horizontalSmall), visuals, glm::vec3(0.0f), widths[0], false);
    } else if (_quad->X + static_cast<int>(w) == _manager->GetColumns()) {
        DrawAsset(Get(&BlocksTheme::horizontalSmall), visuals, {(w - 0.5f) * W, 0.0f, 0.0f}, widths[0], false);
    }
    // A run of width 1 consists of its two outer half cells only, so nothing remains in between.
    if (w > 1.0f) DrawAssetGroup(surface, widths, w - 1.0f, glm::vec3(0.0f), visuals, true, false, false);
    DrawGroundFiller(Get(&BlocksTheme::fillerSquare), glm::vec3(0.0f), {w, rows, 1.0f}, visuals);
}

// Works like RenderFlat but without fillers or neighbour checks: both ends get a fixed piece, an
// edge or, in the first column, a small one that continues the stretch to the left. The zero
// medium width makes DrawAssetGroup put two small pieces in its place.
void AssetSchematic::RenderPlatform(Engine::Transform& visuals)
{
    const float w = _size.x;
    const float Pf = static_cast<float>(_manager->GetPreBlocks());
    const std::array<Piece, 3> pieces{Get(&BlocksTheme::platformSmall), nullptr, Get(&BlocksTheme::platformLarge)};
    const std::array<float, 3> widths{0.5f * W, 0.0f, 2.0f * W};
    if (_quad->X == 0) {
        DrawAssetGroup(pieces, widths, Pf, {-(Pf + 0.5f) * W, 0.0f, 0.0f}, visuals, true, false, false);
        DrawAsset(Get(&BlocksTheme::platformSmall), visuals, glm::vec3(0.0f), widths[0], false);
    } else {
        DrawAsset(Get(&BlocksTheme::platformEdge), visuals, glm::vec3(0.0f), widths[0], false);
    }
    DrawAsset(Get(&BlocksTheme::platformEdge), visuals, {w * W, 0.0f, 0.0f}, widths[0], true);
    if (w > 1.0f) DrawAssetGroup(pieces, widths, w - 1.0f, glm::vec3(0.0f), visuals, true, false, false);
}

// Fills the length with as many large pieces as fit and puts the remainder at the two ends as
// small or medium pieces. With widths 0.5, 1 and 3, a length of 4 becomes small, large, small, and
// a length of 5 becomes medium, large, medium. The position moves along x for surfaces and down y
// for walls. In the special case, used for the wall under a slope's high end, the first piece is
// replaced or moved down.
void AssetSchematic::DrawAssetGroup(const std::array<Piece, 3>& assets, const std::array<float, 3>& width, float length,
                                    const glm::vec3& position, Engine::Transform& parent, bool isHorizontal,
                                    bool isFlipped, bool specialCase) const
{
    const float w0 = width[0], w1 = width[1], w2 = width[2];
    glm::vec3 at = position;
    auto advance = [&](float by) { isHorizontal ? at.x += by : at.y -= by; };
    advance(w0);

    const float rem = w2 != 0.0f ? std::fmod(length, w2) : length;
    const int m = w0 != 0.0f ? std::clamp(Engine::Mathf::RoundToInt(rem / w0), 0, 2) : 0;
    const int r = Engine::Mathf::RoundToInt(rem);
    int c = 0, b = 0;
    // Here c counts small pieces, b medium and a large ones. A length of exactly 1 takes one
    // medium piece; otherwise a remainder of 1 becomes two small ones, one at each end, and a
    // remainder of 2 becomes two medium ones.
    if (length == 1.0f && m == 2 && r == 1) b = 1;
    else if (r <= 1) c = m;
    else b = r;
    const int a = w2 != 0.0f && length >= w2 ? static_cast<int>(std::floor(length / w2)) : 0;
    const bool groundRun = _quad->IsGround;

    const int total = c + b + a;
    for (int i = 0; i < total; ++i) {
        // Small and medium pieces go only to the first and last place, so the large ones always
        // sit between them.
        const bool end = i == 0 || i == total - 1;
        if (w0 != 0.0f && c >= 1 && end) {
            if (i == 0 && specialCase) {
                if (a <= 0) DrawAsset(assets[0], parent, at - glm::vec3(0.0f, H / 2.0f, 0.0f), w0, isFlipped);
            } else {
                DrawAsset(assets[0], parent, at, w0, isFlipped);
            }
            advance(w0);
        } else if (b >= 1 && end && (w1 != 0.0f || !groundRun)) {
            if (groundRun) {
                DrawAsset(assets[1], parent, at, w1, isFlipped);
                advance(w1);
            } else {
                // Without a medium piece two small ones stand in, side by side.
                DrawAsset(assets[0], parent, at, w0, isFlipped);
                glm::vec3 next = at;
                isHorizontal ? next.x += w0 : next.y -= w0;
                DrawAsset(assets[0], parent, next, w0, isFlipped);
            }
        } else if (w2 != 0.0f) {
            if (i == 0 && specialCase) {
                const BlocksTheme* theme = _manager->GetTheme();
                DrawAsset(theme ? theme->verticalSmall.Get() : nullptr, parent, at - glm::vec3(0.0f, H / 2.0f, 0.0f), w0, isFlipped);
                DrawAsset(theme ? theme->verticalMedium.Get() : nullptr, parent, at - glm::vec3(0.0f, H, 0.0f), w0, isFlipped);
            } else {
                DrawAsset(assets[2], parent, at, w2, isFlipped);
            }
            advance(w2);
        }
    }
}

Engine::GameObject* AssetSchematic::CreateSurfaceCollider(Engine::Transform& parent, bool isRotated) const
{
    const float w = _size.x;
    if (!isRotated) {
        // The first column's collider also reaches under the pre-blocks. With 3 of them and w of 4
        // it is 7W wide with its centre at 0.5W, which spans -3W to 4W.
        const float e = (!IsSlopeRun() && _quad->X == 0) ? static_cast<float>(_manager->GetPreBlocks()) * W : 0.0f;
        const glm::vec3 size{e + w * W, _size.y * H, SURFACE_DEPTH};
        return ColliderObject(parent, size, {size.x / 2.0f - e, -size.y / 2.0f, 0.0f});
    }
    const bool rising = _quad->IsGoingUp;
    const float h = _size.y;
    const float height = H / 2.5f;
    // The box is as long as the slope's diagonal. Its centre is offset so that the object's origin
    // is the box's top left corner, which makes the rotation below turn it about the end of the
    // surface.
    const float length = std::sqrt((w * W) * (w * W) + (h * H) * (h * H));
    Engine::GameObject* collider = ColliderObject(parent, {length, height, SURFACE_DEPTH}, {length / 2.0f, -height / 2.0f, 0.0f});
    // A rising slope's collider starts at its low end, the piece's height below the run's top.
    if (rising) collider->GetTransform().SetLocalPosition({0.0f, -_quad->Scale().y * H, 0.0f});
    // The tilt is a constant and not computed from w and h, so it has to be changed together with
    // SW, W or H.
    collider->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, rising ? SLOPE_TILT_DEGREES : -SLOPE_TILT_DEGREES});
    return collider;
}

// Decides what the run's left or right end needs. It scans the neighbouring column from the top
// row down to d, the level of the surface at this end; the first ground found there is as high or
// higher and gets a joint. If there is none, the terrain drops away and a wall is measured.
void AssetSchematic::CheckVerticalAsset(bool isFront, Engine::Transform& parent)
{
    const QuadrantMap& quadrants = _manager->GetQuadrants();
    const int w = static_cast<int>(_size.x);
    const int column = isFront ? _quad->X - 1 : _quad->X + w;
    const int d = _quad->Y + (LowEndAt(isFront) ? SlopeHeight() : 0);
    int mod = 0;
    for (int row = 0; row <= d; ++row) {
        auto found = quadrants.find(QuadrantKey(column, row));
        if (found == quadrants.end() || !found->second->IsGround) continue;
        const Quadrant& cell = *found->second;
        const bool highEndFaces = cell.IsSlope && !NeighbourLowEndFaces(cell, isFront);
        const int bottom = cell.Y + Engine::Mathf::RoundToInt(cell.Scale().y);
        // With d at 5 and a slope starting at row 4 that is 3 rows high, bottom is 7 and mod
        // becomes 2. MeasureVerticalAsset then begins at 5 + 1 - 2, the slope's own first row, and
        // finds no free rows.
        if (highEndFaces && bottom > d) {
            // A slope climbing towards the run from below: the wall stops at its surface.
            mod = d - cell.Y + 1;
            continue;
        }
        DrawJoint(cell, isFront, parent);
        return;
    }
    MeasureVerticalAsset(column, d, mod, isFront);
}

void AssetSchematic::DrawJoint(const Quadrant& neighbour, bool isFront, Engine::Transform& visuals)
{
    const float w = _size.x;
    const int Y = _quad->Y;
    const int neighbourRows = Engine::Mathf::RoundToInt(neighbour.Scale().y);
    if (!IsSlopeRun()) {
        const float x = isFront ? 0.0f : w * W;
        bool small = false;
        if (neighbour.IsSlope) {
            const bool lowFaces = NeighbourLowEndFaces(neighbour, isFront);
            // A slope whose facing end is level with this run or lower lets the surface go on, so
            // a small piece closes the half cell. Higher ground needs the inner corner instead.
            small = lowFaces ? neighbour.Y + neighbourRows >= Y : neighbour.Y >= Y;
        }
        if (small) DrawAsset(Get(&BlocksTheme::horizontalSmall), visuals, {x, 0.0f, 0.0f}, 0.5f * W, !isFront);
        else
            DrawAsset(Get(&BlocksTheme::horizontalCornerIn), visuals, {x + (isFront ? 0.5f : -0.5f) * W, 0.0f, 0.0f}, W, isFront);
        return;
    }

    const bool rising = _quad->IsGoingUp;
    const float h = _size.y;
    const bool lowEnd = LowEndAt(isFront);
    float x = 0.0f, pieceHeight = H;
    bool flipped = false;
    // These four cases give the anchor of the slope's outermost step, the same point RenderSlope
    // reaches for it: the low end lies h rows below the origin, while the high end's step starts
    // one row down and SW inwards.
    if (isFront && !rising) x = SW, pieceHeight = H, flipped = true;
    else if (isFront && rising) x = 0.0f, pieceHeight = h * H, flipped = false;
    else if (!isFront && !rising) x = w * W, pieceHeight = h * H, flipped = true;
    else x = w * W - SW, pieceHeight = H, flipped = false;

    const int runRows = Engine::Mathf::RoundToInt(_quad->Scale().y);
    bool corner = false;
    if (neighbour.IsSlope) {
        // Levels are compared where the two slopes meet. A rising run at Y 4 with 2 rows has its
        // low end at level 6; a falling neighbour from row 3 with 2 rows ends at 5, which is
        // higher, so the corner piece is used.
        const int runLevel = Y + (lowEnd ? runRows : 0);
        const int neighbourLevel = neighbour.Y + (NeighbourLowEndFaces(neighbour, isFront) ? neighbourRows : 0);
        corner = neighbourLevel < runLevel;
    } else {
        int runLevel = 0;
        if (rising) runLevel = isFront ? Y + runRows : Y + runRows - 1;
        else runLevel = isFront ? Y : Y + runRows;
        corner = runLevel != neighbour.Y;
    }
    Piece piece = nullptr;
    if (lowEnd) piece = corner ? Get(&BlocksTheme::slopeBottomCornerIn) : Get(&BlocksTheme::slopeBottom);
    else piece = corner ? Get(&BlocksTheme::slopeTopCornerIn) : Get(&BlocksTheme::slopeTop);
    DrawAsset(piece, visuals, {x, -pieceHeight, 0.0f}, SW, flipped);
}

// Counts the free rows below the surface level y in column x and draws the wall with its corner
// and foot. With 10 rows, y at 4 and no ground below, rows 5 to 9 give 5; ground at row 7 gives 2.
void AssetSchematic::MeasureVerticalAsset(int x, int y, int mod, bool isFront)
{
    const QuadrantMap& quadrants = _manager->GetQuadrants();
    const int rows = _manager->GetRows();
    int count = 0;
    bool openDrop = true;
    // Bounded by the grid's rows: the walk always ends.
    for (int row = y + 1 - mod; row < rows - mod; ++row) {
        auto found = quadrants.find(QuadrantKey(x, row));
        if (found != quadrants.end() && found->second->IsGround) {
            const Quadrant& cell = *found->second;
            // A slope that turns its low end to the wall leaves more of it bare, so the wall goes
            // down to that end: y at 4 and a slope from row 7 with 2 rows give 7 - 4 - 1 + 2 = 4.
            if (cell.IsSlope && NeighbourLowEndFaces(cell, isFront))
                count = cell.Y - y - 1 + Engine::Mathf::RoundToInt(cell.Scale().y);
            openDrop = false;
            break;
        }
        ++count;
    }

    Engine::Transform* wall = DrawVerticalAsset(count, isFront);
    if (!wall) return;
    if (!IsSlopeRun()) {
        DrawAsset(Get(&BlocksTheme::horizontalCornerOut), *wall, glm::vec3(0.0f), W, !isFront);
    } else if (LowEndAt(isFront)) {
        DrawAsset(Get(&BlocksTheme::slopeBottomCornerOut), *wall, glm::vec3(0.0f), SW, !isFront && !_quad->IsGoingUp);
    } else {
        // The shift of SW inwards and one row down gives the same anchor that DrawJoint uses for a
        // high end, here relative to the wall.
        DrawAsset(Get(&BlocksTheme::slopeTopCornerOut), *wall, {isFront ? SW : -SW, -H, 0.0f}, SW,
                  isFront || !_quad->IsGoingUp);
    }
    // Without ground below, the wall's foot is still open. The wall pieces start half a row down,
    // so with a count of 5 they end at 5.5H and this half piece closes the wall at 6H.
    if (openDrop)
        DrawAsset(Get(&BlocksTheme::verticalSmall), *wall,
                  {0.0f, -(static_cast<float>(count) * H + H / 2.0f), 0.0f}, W / 2.0f, !isFront);
}

Engine::Transform* AssetSchematic::DrawVerticalAsset(int height, bool isFront)
{
    if (height < 0) return nullptr;
    const float w = _size.x;
    const int column = isFront ? _quad->X : _quad->X + static_cast<int>(w);
    const bool slope = IsSlopeRun();
    const bool lowEnd = LowEndAt(isFront);
    Engine::GameObject* wall = Engine::GameObject::Create("vertical: " + std::to_string(column) + "_" + std::to_string(_quad->Y));
    // At a low end the wall starts at the slope's foot, _size.y rows below the run's origin.
    const float top = _origin.y - (lowEnd ? _size.y * H : 0.0f);
    wall->GetTransform().SetPosition({_origin.x + (isFront ? 0.0f : w * W), top, _origin.z});
    wall->GetTransform().SetParent(_parent, true);

    // The collider starts where the surface collider leaves off: one row down beside a flat run,
    // half a row at a slope's high end, at the very top at a low end. The extra height k makes up
    // for this, so a wall of height 3 reaches down to -4H in all three cases.
    const float k = !slope ? 0.0f : lowEnd ? 1.0f : 0.5f;
    const float hangFrom = -H + (!slope ? 0.0f : lowEnd ? H : H / 2.0f);
    const glm::vec3 size{W / 2.0f, (static_cast<float>(height) + k) * H, SURFACE_DEPTH};
    ColliderObject(wall->GetTransform(), size, {isFront ? W / 4.0f : -W / 4.0f, hangFrom - size.y / 2.0f, 0.0f});

    Engine::Transform& visuals = Child("visuals", wall->GetTransform())->GetTransform();
    const BlocksTheme* theme = _manager->GetTheme();
    const std::array<Piece, 3> pieces{theme ? theme->verticalSmall.Get() : nullptr, nullptr,
                                      theme ? theme->verticalLarge.Get() : nullptr};
    DrawAssetGroup(pieces, {H / 2.0f, 0.0f, 2.0f * H}, static_cast<float>(height) * H, glm::vec3(0.0f), visuals, false,
                   !isFront, slope && !lowEnd);
    return &visuals;
}

} // namespace ZP::Creator
