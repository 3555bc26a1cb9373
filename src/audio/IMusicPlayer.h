#pragma once
// What GameplayMusic needs of its owner (the serenata and endless controllers implement it).
namespace ZP::Audio {

class IMusicPlayer {
public:
    virtual ~IMusicPlayer() = default;
    // The requested track is on the music source (or no clip could be had) and can be played.
    virtual void LoadTrackComplete() = 0;
};

} // namespace ZP::Audio
