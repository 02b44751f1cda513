#include "import/HP8751AImport.h"

#include "import/ImportBytes.h"
#include "import/ImportHandOver.h"

#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <cmath>

namespace {

// The blocks start behind a part of the file this reader does not use.
constexpr qsizetype kHp8751aFirstBlock = 2828;
// Four unused bytes follow each count and each block of points.
constexpr qsizetype kHp8751aGap = 4;
constexpr qsizetype kHp8751aPointBytes = 16;
constexpr float kHp8751aStartHz = 5.0f;
constexpr float kHp8751aStepHz = 2500.0f;

// One block: its count, four unused bytes, the points. The unused bytes behind the points are
// skipped when the next block follows; behind the last block they are not needed.
std::optional<CHP8751AImport::Block> ReadHp8751aBlock(CImportByteCursor& cursor)
{
    const std::optional<quint16> count = cursor.BigU16();
    if (!count || !cursor.Skip(kHp8751aGap) || !cursor.Has(qint64(*count) * kHp8751aPointBytes))
        return std::nullopt;
    CHP8751AImport::Block block;
    block.reserve(*count);
    for (quint16 i = 0; i < *count; ++i) {
        const double re = *cursor.BigDouble();
        const double im = *cursor.BigDouble();
        block.push_back({re, im});
    }
    return block;
}

void HandOverHp8751aBlock(CImportHandOver& handOver, const QString& fileKey, int number,
                          const CHP8751AImport::Block& block)
{
    const QString sweepKey = handOver.AllocateSweep(fileKey, QStringLiteral("Sweep %1").arg(number));
    handOver.SetReadOnly(sweepKey);
    // The grid is summed point by point in single precision, as the instrument's files assume.
    float frequency = kHp8751aStartHz;
    for (const CHP8751AImport::ComplexPoint& point : block) {
        handOver.SendPoint(sweepKey, frequency, CHP8751AImport::Magnitude(point), CHP8751AImport::Phase(point));
        frequency += kHp8751aStepHz;
    }
    handOver.MarkMeasured(sweepKey);
}

} // namespace

bool CHP8751AImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    const CWaitCursor waitCursor;
    const std::optional<QByteArray> bytes = ReadWholeImportFile(path);
    const std::optional<std::pair<Block, Block>> blocks = bytes ? ReadBlocks(*bytes) : std::nullopt;
    if (!blocks) {
        ReportImportReadFailure();
        return false;
    }
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    HandOverHp8751aBlock(handOver, fileKey, 1, blocks->first);
    HandOverHp8751aBlock(handOver, fileKey, 2, blocks->second);
    handOver.Repaint();
    return true;
}

QString CHP8751AImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("HP8751A Binary Files") + QStringLiteral(" (*.all)|*.all|") : QString();
}

int CHP8751AImport::Identify(const QString& path)
{
    return path.toLower().contains(QLatin1String(".all")) ? 0 : -1;
}

std::optional<std::pair<CHP8751AImport::Block, CHP8751AImport::Block>> CHP8751AImport::ReadBlocks(QByteArrayView bytes)
{
    CImportByteCursor cursor(bytes);
    if (!cursor.Skip(kHp8751aFirstBlock))
        return std::nullopt;
    std::optional<Block> first = ReadHp8751aBlock(cursor);
    if (!first || !cursor.Skip(kHp8751aGap))
        return std::nullopt;
    std::optional<Block> second = ReadHp8751aBlock(cursor);
    if (!second)
        return std::nullopt;
    return std::pair{std::move(*first), std::move(*second)};
}

float CHP8751AImport::Magnitude(const ComplexPoint& point)
{
    return static_cast<float>(std::sqrt(point.re * point.re + point.im * point.im));
}

float CHP8751AImport::Phase(const ComplexPoint& point)
{
    return static_cast<float>(std::atan2(point.im, point.re));
}
