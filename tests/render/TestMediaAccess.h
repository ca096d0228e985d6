// Media sources for the cache tests: image files decoded by the image service, a
// ramp-valued audio source whose samples tell where they came from, and scenes whose
// renders the test completes (or drops) itself.
#pragma once

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "media/ImageService.h"
#include "render/InputAccess.h"
#include "render/SceneSource.h"

namespace RenderTest {

// A gate that blocks its waiters until opened.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Audio of a named source: sample i of the left channel is i, of the right channel -i,
// for `length` samples at `rate`; blocks past the end do not exist.
struct RampAudio {
    int32_t rate = 0;
    int64_t length = 0;
};

class TestMediaAccess : public Cache::InputAccess {
public:
    std::atomic<int> imageDecodes { 0 };
    std::atomic<int> decodeStarts { 0 }; // counted before a decode waits for the gate
    std::atomic<int> audioReads { 0 };
    std::atomic<int> fileCacheClears { 0 };
    Gate* decodeGate = nullptr; // when set, image decodes wait for it

    void addAudio(const std::wstring& name, RampAudio audio)
    {
        std::lock_guard lock(mutex_);
        audio_[name] = audio;
    }
    // Audio blocks of this number fail to read.
    void failAudioBlock(int32_t block) { failBlock_ = block; }

    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind == kindAudio) {
            std::lock_guard lock(mutex_);
            auto found = audio_.find(path);
            if (found == audio_.end())
                return nullptr;
            Info info;
            info.flags = Info::flagAudio;
            info.sampleRate = found->second.rate;
            info.audioSampleCount = found->second.length;
            info.readerName = L"ramp";
            return std::make_shared<AudioFile>(*this, info);
        }
        Media::PixelFormat format {};
        uint32_t width = 0, height = 0;
        try {
            Media::ImageService::canLoadFile(path, format, width, height);
        } catch (const std::exception&) {
            return nullptr;
        }
        Info info;
        info.flags = Info::flagVideo;
        info.frameCount = 1;
        info.width = int32_t(width);
        info.height = int32_t(height);
        info.rate = 30;
        info.scale = 1;
        info.readerName = L"image service";
        return std::make_shared<ImageFile>(*this, path, info);
    }
    void clearFileCache() override { ++fileCacheClears; }

private:
    class ImageFile : public File {
    public:
        ImageFile(TestMediaAccess& owner, std::wstring path, Info info)
            : File(std::move(info))
            , owner_(owner)
            , path_(std::move(path))
        {
        }
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t) override
        {
            ++owner_.decodeStarts;
            if (owner_.decodeGate)
                owner_.decodeGate->wait();
            ++owner_.imageDecodes;
            return Media::ImageService::loadFromFile(path_);
        }
        std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t) override { return nullptr; }
        int32_t timeToFrame(double) override { return 0; }

    private:
        TestMediaAccess& owner_;
        std::wstring path_;
    };

    class AudioFile : public File {
    public:
        AudioFile(TestMediaAccess& owner, Info info)
            : File(std::move(info))
            , owner_(owner)
        {
        }
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t) override { return nullptr; }
        std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) override
        {
            ++owner_.audioReads;
            const int64_t first = int64_t(block) * info().sampleRate;
            if (block < 0 || block == owner_.failBlock_.load() || first >= info().audioSampleCount)
                return nullptr;
            // Full one-second blocks, silent past the end, as readers deliver them.
            auto buffer = std::make_shared<Media::AudioBlockBuffer>();
            buffer->resize(info().sampleRate, 2);
            for (int i = 0; i < info().sampleRate; ++i) {
                const int64_t n = first + i;
                const float value = n < info().audioSampleCount ? float(n) : 0.0f;
                buffer->left()[i] = value;
                buffer->right()[i] = -value;
            }
            return buffer;
        }
        int32_t timeToFrame(double) override { return 0; }

    private:
        TestMediaAccess& owner_;
    };

    std::mutex mutex_;
    std::map<std::wstring, RampAudio> audio_;
    std::atomic<int32_t> failBlock_ { -1000 };
};

// Scenes whose render requests wait in a list until the test completes or drops them.
class TestScenes : public Cache::SceneSource {
public:
    struct ImageRequest {
        int64_t id;
        int32_t frame;
        ImageDone done;
    };
    struct AudioRequest {
        int64_t id;
        int32_t block;
        AudioDone done;
    };

    void addScene(int64_t id, SceneInfo info)
    {
        std::lock_guard lock(mutex_);
        scenes_[id] = info;
    }
    std::optional<SceneInfo> findScene(int64_t id) override
    {
        std::lock_guard lock(mutex_);
        auto found = scenes_.find(id);
        if (found == scenes_.end())
            return std::nullopt;
        return found->second;
    }
    void renderSceneImage(int64_t id, int32_t frame, ImageDone done) override
    {
        std::lock_guard lock(mutex_);
        images.push_back({ id, frame, std::move(done) });
    }
    void createSceneAudioBlock(int64_t id, int32_t block, AudioDone done) override
    {
        std::lock_guard lock(mutex_);
        audio.push_back({ id, block, std::move(done) });
    }

    std::deque<ImageRequest> images;
    std::deque<AudioRequest> audio;

private:
    std::mutex mutex_;
    std::map<int64_t, SceneInfo> scenes_;
};

} // namespace RenderTest
