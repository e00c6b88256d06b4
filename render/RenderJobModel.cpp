#include "render/RenderJobModel.h"

namespace {
namespace Caption {
const QStringList columns = {QStringLiteral("Dosya Adı"), QStringLiteral("Başlangıç"),
                             QStringLiteral("Bitiş"), QStringLiteral("Süre"), QStringLiteral("İşlem")};
const QString output = QStringLiteral("Çıkış dosyası: %1");

// Each ended state's texts, in the window's "İşlem" and on the command line.
struct StateTexts
{
    RenderRow::State state;
    QString cell;
    QString word;
};
const StateTexts states[] = {
    {RenderRow::State::Succeeded, QStringLiteral("100%"), QStringLiteral("tamam")},
    {RenderRow::State::Warning, QStringLiteral("Uyarı"), QStringLiteral("uyarı")},
    {RenderRow::State::Incomplete, QStringLiteral("Eksik"), QStringLiteral("eksik")},
    {RenderRow::State::Failed, QStringLiteral("Hata"), QStringLiteral("Hata")},
    {RenderRow::State::Stopped, QStringLiteral("Durduruldu"), QStringLiteral("durduruldu")},
    {RenderRow::State::Skipped, QStringLiteral("Atlandı"), QStringLiteral("atlandı")},
};
} // namespace Caption

const Caption::StateTexts *TextsOf(RenderRow::State state)
{
    for (const Caption::StateTexts &texts : Caption::states)
        if (texts.state == state)
            return &texts;
    return nullptr;
}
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
    const Caption::StateTexts *texts = TextsOf(row.state);
    return texts ? texts->cell : row.progressText;
}

QString RenderJobModel::StateWord(RenderRow::State state)
{
    const Caption::StateTexts *texts = TextsOf(state);
    return texts ? texts->word : QString();
}

QString RenderJobModel::DetailsText(const RenderRow &row)
{
    const bool told = row.state == RenderRow::State::Failed || row.state == RenderRow::State::Incomplete ||
                      row.state == RenderRow::State::Warning;
    return told ? row.lastLines.join(u'\n') : QString();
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
