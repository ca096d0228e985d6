// What the contact-sheet tests share: a photo-like picture to filter, and one PNG laying
// out the rendered frames with their labels for a person to look at.
#pragma once

#include <QImage>

#include <string>
#include <utility>
#include <vector>

#include "render/RenderHarness.h"

namespace ContactSheet {

constexpr int photoWidth = 320, photoHeight = 180;

// Sky, sun, hills, a house and grain, with interlaced-looking lines in the lower third,
// written as photo.png into the folder.
std::wstring photoFile(const std::string& folder);

// A frame premultiplied over a dark grey, so its transparent parts show.
QImage toImage(const RenderTest::Frame& frame);

// The mean absolute difference of two frames' channels.
double meanDifference(const RenderTest::Frame& a, const RenderTest::Frame& b);

// Lays the labelled frames out in rows of `columns` cells and writes the sheet as
// <build>/contact-sheets/<name>.png; false when it cannot be written.
bool save(const std::string& name, const std::vector<std::pair<QImage, std::string>>& cells, int columns = 4);

} // namespace ContactSheet
