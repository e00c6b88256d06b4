#include "encoding/ColourStep.h"

#include <array>

namespace {

constexpr int firstHdLines = 720;

// A matrix by the names of ffmpeg's scale filter and of zscale.
struct MatrixNames
{
    ColourMatrix matrix;
    const char *scale;
    const char *zscale;
};

const std::array<MatrixNames, 5> matrixNames = {{
    {ColourMatrix::Bt601, "bt601", "170m"},
    {ColourMatrix::Bt709, "bt709", "709"},
    {ColourMatrix::Fcc, "fcc", "fcc"},
    {ColourMatrix::Smpte240m, "smpte240m", "smpte2400m"}, // so spelt by ffmpeg 5.1
    {ColourMatrix::Bt2020, "bt2020", "2020_ncl"},
}};

// A matrix without names of its own is read as BT.601, as ffmpeg reads it.
const MatrixNames &NamesOf(ColourMatrix matrix)
{
    for (const MatrixNames &names : matrixNames)
        if (names.matrix == matrix)
            return names;
    return matrixNames[0];
}

QString ScaleMatrixName(ColourMatrix matrix)
{
    return QLatin1String(NamesOf(matrix).scale);
}

QString ZscaleMatrixName(ColourMatrix matrix)
{
    return QLatin1String(NamesOf(matrix).zscale);
}

QString ZscalePrimariesName(ColourPrimaries primaries)
{
    switch (primaries) {
    case ColourPrimaries::Bt709:
        return QStringLiteral("709");
    case ColourPrimaries::Bt601:
        return QStringLiteral("170m");
    default:
        return QStringLiteral("2020");
    }
}

// Matrices that players read unknown values by: a tag they do not know
// counts as none.
bool IsKnownMatrix(ColourMatrix matrix)
{
    return matrix != ColourMatrix::Unknown && matrix != ColourMatrix::Other && matrix != ColourMatrix::Rgb;
}

QString TransferName(ColourTransfer transfer)
{
    return transfer == ColourTransfer::Hlg ? QStringLiteral("arib-std-b67") : QStringLiteral("smpte2084");
}

bool NeverProbed(const SourceColour &source)
{
    return source.lines <= 0 && source.colour == VideoColour{};
}

// HDR to SDR as a phone shows it on an SDR screen: the PQ or HLG values to
// linear light (100 nits as 1.0), BT.2020 to BT.709 primaries, the highlights
// rolled off by the Hable curve (its usual form, colours not washed out),
// and back to BT.709 8-bit limited range.
QStringList ToneMapping(const VideoColour &colour)
{
    // What HDR video is made with, unless it says otherwise.
    const ColourMatrix matrix = IsKnownMatrix(colour.matrix) ? colour.matrix : ColourMatrix::Bt2020;
    const QString transfer = TransferName(colour.transfer);
    const QString range =
        colour.range == ColourRange::Full ? QStringLiteral("full") : QStringLiteral("limited");
    return {QStringLiteral("zscale=tin=%1:min=%2:pin=%3:rin=%4:t=linear:npl=100")
                .arg(transfer, ZscaleMatrixName(matrix), ZscalePrimariesName(colour.primaries), range),
            QStringLiteral("format=gbrpf32le"),
            QStringLiteral("zscale=p=709"),
            QStringLiteral("tonemap=tonemap=hable:desat=0"),
            QStringLiteral("zscale=t=709:m=709:r=limited"),
            QStringLiteral("format=yuv420p")};
}

// zscale's scaling and conversion, with the scale filter's default kernel.
QString MatrixConversion(ColourMatrix from, bool fullRange, const ColourGoal &goal)
{
    return QStringLiteral(":f=bicubic:min=") + ZscaleMatrixName(from) + QStringLiteral(":m=") +
           ZscaleMatrixName(goal.matrix) + QStringLiteral(":rin=") +
           (fullRange ? QStringLiteral("full") : QStringLiteral("limited")) + QStringLiteral(":r=limited") +
           (fullRange ? QStringLiteral(", format=") + goal.PixelFormat() : QString());
}

// Full range to limited as the picture is scaled: the scaler does it on the
// way at no cost worth measuring. The format after it keeps ffmpeg from
// handing the picture on in a full-range (yuvj) format that would undo it.
QString FullToLimited(const ColourGoal &goal)
{
    return QStringLiteral(":in_range=pc:out_range=tv, format=") + goal.PixelFormat();
}

} // namespace

ColourGoal RenderColourGoal()
{
    return {};
}

ColourGoal PreviewColourGoal(int outputHeight)
{
    return {UntaggedMatrix(outputHeight), false};
}

QString ColourGoal::PixelFormat() const
{
    return KeepsHdr() ? QStringLiteral("yuv420p10le") : QStringLiteral("yuv420p");
}

ColourGoal CommandColourGoal(bool preview, const RenderGeometry &geometry, bool keepHdr,
                             const VideoColour &source)
{
    if (preview)
        return PreviewColourGoal(SplitSizeText(geometry.outputSizeText).height);
    if (keepHdr && source.IsHdr())
        return {ColourMatrix::Bt2020, true, source.transfer};
    return RenderColourGoal();
}

ColourMatrix UntaggedMatrix(int lines)
{
    return lines >= firstHdLines ? ColourMatrix::Bt709 : ColourMatrix::Bt601;
}

ColourStep PlanColourStep(const SourceColour &source, const ColourGoal &goal)
{
    ColourStep step;
    if (NeverProbed(source))
        return step;
    const VideoColour &colour = source.colour;
    if (colour.IsRgb()) {
        // ffmpeg makes YCbCr of RGB with BT.601 unless told otherwise.
        if (goal.matrix != ColourMatrix::Bt601)
            step.scaleOptions = QStringLiteral(":out_color_matrix=") + ScaleMatrixName(goal.matrix) +
                                QStringLiteral(":out_range=tv, format=yuv420p");
        return step;
    }
    ColourMatrix matrix = IsKnownMatrix(colour.matrix) ? colour.matrix : UntaggedMatrix(source.lines);
    bool fullRange = colour.range == ColourRange::Full;
    if (colour.IsHdr() && !goal.KeepsHdr()) {
        step.beforeScale = ToneMapping(colour);
        matrix = ColourMatrix::Bt709;
        fullRange = false;
    } else if (goal.KeepsHdr() && !IsKnownMatrix(colour.matrix)) {
        // What HDR video is made with, unless it says otherwise.
        matrix = ColourMatrix::Bt2020;
    }
    // Grey has no matrix, only its range.
    if (matrix != goal.matrix && !colour.IsGrey()) {
        step.zscale = true;
        step.scaleOptions = MatrixConversion(matrix, fullRange, goal);
    } else if (fullRange) {
        step.scaleOptions = FullToLimited(goal);
    }
    return step;
}

QString ColourStep::ScaleToSize(const QString &size) const
{
    return (zscale ? QStringLiteral("zscale=s=") : QStringLiteral("scale=")) + size + scaleOptions;
}

QString ColourStep::ScaleByExpressions(const QString &widthAndHeight) const
{
    return (zscale ? QStringLiteral("zscale=") : QStringLiteral("scale=")) + widthAndHeight + scaleOptions;
}

QString ColourStep::AroundScale(const QString &size) const
{
    return (beforeScale + QStringList{ScaleToSize(size)}).join(QStringLiteral(", "));
}

QString PictureScaleTail(const ColourGoal &goal)
{
    // Without the options ffmpeg turns the PNG into BT.601 values.
    if (goal.matrix == ColourMatrix::Bt601)
        return {};
    return QStringLiteral(":out_color_matrix=") + ScaleMatrixName(goal.matrix) +
           QStringLiteral(":out_range=tv, format=yuva420p");
}

QStringList OutputColourTags(const ColourGoal &goal)
{
    if (!goal.tagged)
        return {};
    if (goal.KeepsHdr())
        return {QStringLiteral("-colorspace"),      QStringLiteral("bt2020nc"),
                QStringLiteral("-color_primaries"), QStringLiteral("bt2020"),
                QStringLiteral("-color_trc"),       TransferName(goal.hdrTransfer),
                QStringLiteral("-color_range"),     QStringLiteral("tv")};
    const QString name = ScaleMatrixName(goal.matrix);
    return {QStringLiteral("-colorspace"), name, QStringLiteral("-color_primaries"), name,
            QStringLiteral("-color_trc"),  name, QStringLiteral("-color_range"),     QStringLiteral("tv")};
}
