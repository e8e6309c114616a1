// Helpers shared by the render and graphics tests: pictures from text,
// golden images.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/surface.h"

namespace lumov::testing {

// A surface drawn from rows of characters; each character maps to a pixel.
std::unique_ptr<TSurface> SurfaceFromArt(const std::vector<std::string>& rows,
                                         const std::map<char, uint32_t>& colours);

// The surface as rows of characters, by the reverse of the map ('?' for a
// pixel not in it).
std::vector<std::string> ArtFromSurface(const TSurface& surface,
                                        const std::map<char, uint32_t>& colours);

// Compares the surface with tests/unit/FOLDER/golden/NAME.png pixel for
// pixel. With LUMOV_UPDATE_GOLDEN=1 in the environment it writes the golden
// image instead (check it by eye before keeping it), except when CI is set:
// there the update is refused and the test fails.
void ExpectMatchesGolden(const TSurface& surface, const std::string& name,
                         const std::string& folder = "render");

std::string ScratchDir(const std::string& name);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace lumov::testing
