#pragma once
// What a run's schematic reads back from the grid builder that found it.
#include "creator/Quadrant.h"

namespace ZP::Creator {

class BlocksTheme;

class IBuilder {
public:
    virtual ~IBuilder() = default;
    virtual int GetPreBlocks() const = 0;
    // Null when the builder has no theme: the runs are then left undressed.
    virtual const BlocksTheme* GetTheme() const = 0;
    virtual int GetRows() const = 0;
    virtual int GetColumns() const = 0;
    virtual const QuadrantMap& GetQuadrants() const = 0;
};

} // namespace ZP::Creator
