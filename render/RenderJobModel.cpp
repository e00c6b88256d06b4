/*
 * Holds the rows of a run and answers a view's questions about them by column or by role. SetJobs
 * lays down fresh rows, SetRow later swaps one row whole, and the other methods only read. What
 * follows from a row's state alone, such as its fixed progress text, its bar colour and whether it
 * counts as finished, comes from one static table through Look. A new state therefore needs an
 * entry there, and one in EndStates if a job can end in it.
 */
#include "render/RenderJobModel.h"

#include <QFileInfo>
#include <algorithm>

namespace {
namespace Caption {
// In the order of the Column enumeration, since headerData takes the title at the section's own
// number.
const QStringList columns = {QStringLiteral("Dosya Adı"), QStringLiteral("Başlangıç"),
                             QStringLiteral("Bitiş"), QStringLiteral("Süre"), QStringLiteral("İşlem")};
const QString output = QStringLiteral("Çıkış dosyası: %1");
} // namespace Caption

using State = RenderRow::State;

// Every state once, in the order of the enumeration.
const QList<RenderStateLook> &StateLooks()
{
    // Built on the first call and kept until the program ends, so the references that Look and
    // Looks hand out stay valid. The values follow the field order of RenderStateLook; the three
    // empty ones of Waiting and Running are progress, word and countLabel.
    static const QList<RenderStateLook> looks = {
        {State::Waiting, {}, {}, {}, QStringLiteral("#3b78c3"), QStringLiteral("→ %1"), false},
        {State::Running, {}, {}, {}, QStringLiteral("#3b78c3"), QStringLiteral("→ %1"), false},
        {State::Succeeded, QStringLiteral("100%"), QStringLiteral("tamam"), QStringLiteral("Tamamlanan: %1"),
         QStringLiteral("#3c9a48"), QStringLiteral("→ %1"), true},
        {State::Failed, QStringLiteral("Hata"), QStringLiteral("Hata"), QStringLiteral("Hatalı: %1"),
         QStringLiteral("#c8412f"), QStringLiteral("→ %1 yazılmadı"), true},
        {State::Stopped, QStringLiteral("Durduruldu"), QStringLiteral("durduruldu"),
         QStringLiteral("Durduruldu: %1"), QStringLiteral("#8c8c8c"), QStringLiteral("→ %1 yazılmadı"),
         false},
        {State::Skipped, QStringLiteral("Atlandı"), QStringLiteral("atlandı"), QStringLiteral("Atlandı: %1"),
         QStringLiteral("#8c8c8c"), QStringLiteral("→ %1 yazılmadı"), false},
        // A short or warned output is kept under its own name, never over an
        // earlier file: the line names where it went.
        {State::Incomplete, QStringLiteral("Eksik"), QStringLiteral("eksik"), QStringLiteral("Eksik: %1"),
         QStringLiteral("#d18a1c"), QStringLiteral("→ %1 (eksik çıktı saklandı)"), true},
        {State::Warning, QStringLiteral("Uyarı"), QStringLiteral("uyarı"), QStringLiteral("Uyarı: %1"),
         QStringLiteral("#d1b21c"), QStringLiteral("→ %1 (uyarıyla saklandı)"), true},
    };
    return looks;
}
} // namespace

RenderJobModel::RenderJobModel(QObject *parent) : QAbstractTableModel(parent) {}

void RenderJobModel::SetJobs(const QList<RenderJob> &jobs)
{
    // The rows change only between the begin and end of the reset, which tells attached views to
    // drop their indexes and read the model again. The new rows keep the defaults of RenderRow:
    // Waiting, with percent -1.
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
    // The index must be that of an existing row; it is not checked here. The signal spans the
    // whole row and names no roles, so views take every role as changed.
    m_rows[index] = row;
    emit dataChanged(this->index(index, 0), this->index(index, colCount - 1));
}

int RenderJobModel::CountInState(RenderRow::State state) const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [state](const RenderRow &row) { return row.state == state; }));
}

const QList<RenderStateLook> &RenderJobModel::Looks()
{
    return StateLooks();
}

const QList<RenderRow::State> &RenderJobModel::EndStates()
{
    static const QList<State> states = {State::Succeeded, State::Warning, State::Incomplete,
                                        State::Failed,    State::Stopped, State::Skipped};
    return states;
}

const RenderStateLook &RenderJobModel::Look(RenderRow::State state)
{
    // Found by comparing states, not by position, so the lookup does not depend on the table's
    // order. The first entry, Waiting, is the fallback for a value that has no entry.
    for (const RenderStateLook &look : StateLooks()) {
        if (look.state == state)
            return look;
    }
    return StateLooks().first();
}

int RenderJobModel::FinishedCount() const
{
    // Stopped and Skipped rows are not counted, although they are end states: rows in Succeeded,
    // Warning, Stopped and Running give 2.
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [](const RenderRow &row) { return Look(row.state).finished; }));
}

QString RenderJobModel::ProgressText(const RenderRow &row)
{
    // A fixed text wins over the row's own: a row that failed at "80%" shows "Hata", while a
    // running one still shows "80%".
    const QString &text = Look(row.state).progress;
    return text.isEmpty() ? row.progressText : text;
}

QString RenderJobModel::StateWord(RenderRow::State state)
{
    return Look(state).word;
}

QString RenderJobModel::DetailsText(const RenderRow &row)
{
    // In the other states lastLines are held back and the notes stand alone, so a succeeded job
    // can still have a text here.
    const bool told = row.state == RenderRow::State::Failed || row.state == RenderRow::State::Incomplete ||
                      row.state == RenderRow::State::Warning;
    return ((told ? row.lastLines : QStringList()) + row.notes).join(u'\n');
}

int RenderJobModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children; only the invisible root has
    // rows.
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
    // The file's cell shows the whole source path, which the list may elide,
    // and names the file written, which may be numbered or shortened to fit
    // the file system.
    QStringList lines;
    if (column == colFile)
        lines << row.sourcePath;
    if (column == colFile && !row.outputPath.isEmpty())
        lines << Caption::output.arg(row.outputPath);
    // Added in every column, so the reason for a failure also shows over the progress cell. With
    // nothing to tell, an invalid QVariant leaves the cell without a tooltip.
    const QString details = DetailsText(row);
    if (!details.isEmpty())
        lines << details;
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

QVariant RenderJobModel::data(const QModelIndex &index, int role) const
{
    // A valid index has no negative row, so only the upper end is left to check before at().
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
        // The last report may have stopped short of the end, so a succeeded row gives 100 whatever
        // percent holds; a row that failed at 80 still gives 80.
        return row.state == RenderRow::State::Succeeded ? 100 : row.percent;
    case LastLinesRole:
        return row.lastLines;
    case SourcePathRole:
        return row.sourcePath;
    case OutputPathRole:
        return row.outputPath;
    case ExpectedRole:
        return row.expected;
    case BarColourRole:
        return Look(row.state).barColour;
    case OutputNoteRole:
        // Only the file name goes into the note: a failed job with "/out/clip.mp4" gives "→
        // clip.mp4 yazılmadı". Without a path there is nothing to name, and the note stays empty.
        return row.outputPath.isEmpty()
                   ? QString()
                   : Look(row.state).outputNote.arg(QFileInfo(row.outputPath).fileName());
    default:
        return {};
    }
}

QVariant RenderJobModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Keeps the section within the titles before at() is called; vertical headers get no data from
    // here.
    if (orientation != Qt::Horizontal || section < 0 || section >= Caption::columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return Caption::columns.at(section);
    // The same alignment as the cells in data(), so titles stand over their texts; change both
    // together.
    if (role == Qt::TextAlignmentRole)
        return section == colFile ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                  : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
