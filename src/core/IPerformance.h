#pragma once
// Implemented by scene controllers: decides whether the scene is ready once its loaders and
// the scene's PerformanceController report done.
namespace ZP {

class IPerformance {
public:
    virtual ~IPerformance() = default;
    virtual void CheckAssetsReady() = 0;
};

} // namespace ZP
