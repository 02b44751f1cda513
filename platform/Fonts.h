#pragma once

namespace platform {

// The font family that the graphs (and so their pictures in reports) are drawn in, named
// explicitly: a family asked for by a name the machine lacks is replaced by whichever font the
// machine's font configuration prefers, so that a graph's layout and its pictures would change
// with the other fonts a machine has. This one the project installs itself (Debian package
// fonts-dejavu-core, tools/install-deps.sh). The test programs use it as their default font too.
inline constexpr char kPictureFontFamily[] = "DejaVu Sans";

} // namespace platform
