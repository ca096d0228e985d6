// Render workers look effects up and create instances at the same time once the
// registry is built: every instance must come out whole, with an id of its own.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "catalogue/EffectService.h"

namespace {

TEST(EffectServiceConcurrency, LookupsAndNewInstancesFromManyThreads)
{
    // Built completely before the first thread starts; from then on the workers only look up and
    // create.
    Effect::EffectService registry;
    const std::vector<std::wstring> names { L"動画ファイル", L"画像ファイル", L"音声ファイル", L"モデルファイル",
        L"テキスト", L"図形", L"シーン", L"フレームバッファ", L"オーディオバッファ", L"直前オブジェクト",
        L"音声波形表示" };
    constexpr int threadCount = 4;
    constexpr int rounds = 50;
    std::vector<std::vector<int64_t>> ids(threadCount);
    // Each worker writes only to its own slot here and in ids. Both vectors have their full size
    // beforehand, so the workers need no lock.
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                for (const auto& name : names) {
                    Effect::EffectDefine* define = registry.findEffect(name);
                    auto effect = registry.createEffect(name);
                    // The null test comes first because the other two conditions dereference the
                    // effect.
                    if (!effect || !define->isDefineOf(*effect)
                        || effect->items.size() != define->prototype->items.size())
                        ++failures[t];
                    else
                        ids[t].push_back(effect->id);
                }
            }
        });
    }
    // All workers must have ended before their slots are read below.
    for (auto& thread : threads)
        thread.join();
    std::set<int64_t> unique;
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(failures[t], 0);
        unique.insert(ids[t].begin(), ids[t].end());
    }
    // 4 threads x 50 rounds x 11 names make 2200 ids. The set drops repeats, so one shared id
    // makes the count fall short.
    EXPECT_EQ(unique.size(), static_cast<size_t>(threadCount * rounds) * names.size());
}

} // namespace
