#pragma once

#include "import/IBaseImport.h"

#include <QtCore/QByteArrayView>

#include <optional>
#include <vector>

// The importer of a network analyzer's binary ".all" files: two blocks of complex response values
// at a fixed place, big-endian, each becoming a read-only sweep ("Sweep 1", "Sweep 2") of
// magnitude and phase on a fixed frequency grid. No nameplate. One format, "*.all".
class CHP8751AImport : public IBaseImport
{
public:
    // One complex value of a block, as the file holds it.
    struct ComplexPoint
    {
        double re = 0;
        double im = 0;
    };
    using Block = std::vector<ComplexPoint>;

    // The whole file is read and checked before anything is sent; a file that does not open or
    // ends before its second block gets the read-failure message and leaves nothing behind.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the path holds ".all" anywhere; the content is not looked at.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CHP8751AImport(); }
    void Release() override { delete this; }

    // The two blocks of a file's bytes; none when the bytes end before the last point of the
    // second block. What follows that point is not read.
    static std::optional<std::pair<Block, Block>> ReadBlocks(QByteArrayView bytes);
    // The magnitude |z| and the phase in radians of one value, both in single precision; the phase
    // is atan2's, so a negative real value has π and a zero value 0.
    static float Magnitude(const ComplexPoint& point);
    static float Phase(const ComplexPoint& point);
};
