// Effect::MovieFileInput: the render side of the movie-file input: the picture of the frame's media time and its sound
// through the media caches, with the timing of the play position and speed items.
#pragma once

#include <memory>
#include <vector>

#include "builtin/input/MediaInput.h"
#include "catalogue/MovieLoad.h"
#include "effect/item/ItemMenuEntry.h"

namespace Effect {

class MovieFileInput : public MediaInput<MovieLoad> {
public:
    MovieFileInput();
    std::shared_ptr<EffectBase> createInstance() override;

    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    void preInputVideo(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    // Besides the file row's tooltip: "YUVの設定" on the file row of a YUV video the
    // object draws, and, with the pane's option on, the play position in frames.
    void attachSetting(ItemControlParent& block) override;
    // The menu of the file row's "YUVの設定": the colour table and the range the picture of
    // a YUV file is converted with.
    std::vector<ItemMenuEntry> yuvMenu();
    // 0: whether the file brings sound (音声付き); 1: the file's number of audio tracks
    // when it has sound.
    int getAudioTrackInfo(int query) override;
};

} // namespace Effect
