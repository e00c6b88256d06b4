#include "render/RenderJobModel.h"

namespace {
namespace Caption {
const QStringList columns = {QStringLiteral("Dosya Adı"), QStringLiteral("Başlangıç"),
                             QStringLiteral("Bitiş"), QStringLiteral("Süre"), QStringLiteral("İşlem")};
const QString finished = QStringLiteral("100%");
const QString failed = QStringLiteral("Hata");
const QString stopped = QStringLiteral("Durduruldu");
const QString skipped = QStringLiteral("Atlandı");
const QString incomplete = QStringLiteral("Eksik");
const QString output = QStringLiteral("Çıkış dosyası: %1");
} // namespace Caption
} // namespace

RenderJobModel::RenderJobModel(QObject *parent) : QAbstractTableModel(parent) {}

void RenderJobModel::SetJobs(const QList<RenderJob> &jobs)
{
    beginResetModel();
    m_rows.clear();
    for (const RenderJob &job : jobs) {
        RenderRow row;
        row.sourcePath = job.sourcePath;
        row.outputPath = job.outputPath;
        row.notes = job.notes;
        m_rows.append(row);
    }
    endResetModel();
}

void RenderJobModel::SetRow(int index, const RenderRow &row)
{
    m_rows[index] = row;
    emit dataChanged(this->index(index, 0), this->index(index, colCount - 1));
}

int RenderJobModel::CountInState(RenderRow::State state) const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [state](const RenderRow &row) { return row.state == state; }));
}

QString RenderJobModel::ProgressText(const RenderRow &row)
{
    switch (row.state) {
    case RenderRow::State::Succeeded:
        return Caption::finished;
    case RenderRow::State::Failed:
        return Caption::failed;
    case RenderRow::State::Stopped:
        return Caption::stopped;
    case RenderRow::State::Skipped:
        return Caption::skipped;
    case RenderRow::State::Incomplete:
        return Caption::incomplete;
    default:
        return row.progressText;
    }
}

QString RenderJobModel::DetailsText(const RenderRow &row)
{
    const bool told = row.state == RenderRow::State::Failed || row.state == RenderRow::State::Incomplete;
    return ((told ? row.lastLines : QStringList()) + row.notes).join(u'\n');
}

int RenderJobModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

int RenderJobModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(colCount);
}

QVariant RenderJobModel::DisplayText(const RenderRow &row, int column) const
{
    switch (column) {
    case colFile:
        return row.sourcePath;
    case colStart:
        return row.startText;
    case colEnd:
        return row.endText;
    case colElapsed:
        return row.elapsedText;
    case colProgress:
        return ProgressText(row);
    default:
        return {};
    }
}

QVariant RenderJobModel::ToolTip(const RenderRow &row, int column) const
{
    // The file's cell names the file written, which may be numbered or
    // shortened to fit the file system.
    QStringList lines;
    if (column == colFile && !row.outputPath.isEmpty())
        lines << Caption::output.arg(row.outputPath);
    const QString details = DetailsText(row);
    if (!details.isEmpty())
        lines << details;
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

QVariant RenderJobModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const RenderRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == colFile ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return ToolTip(row, index.column());
    case StateRole:
        return static_cast<int>(row.state);
    case StartRole:
        return row.startText;
    case EndRole:
        return row.endText;
    case ElapsedRole:
        return row.elapsedText;
    case PercentRole:
        return row.state == RenderRow::State::Succeeded ? 100 : row.percent;
    case LastLinesRole:
        return row.lastLines;
    case SourcePathRole:
        return row.sourcePath;
    case OutputPathRole:
        return row.outputPath;
    case ExpectedRole:
        return row.expected;
    default:
        return {};
    }
}

QVariant RenderJobModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Caption::columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return Caption::columns.at(section);
    if (role == Qt::TextAlignmentRole)
        return section == colFile ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                  : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
