#include "ui/f_evolution.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/textes.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/recordcontrol.h"
#include "ui/documents.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <functional>

namespace ui {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Runs one step of the load; a failure is reported with the step's number and the load goes on.
void loadStep(int number, const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::showTrap(QStringLiteral("Load: (") + QString::number(number) + QStringLiteral(") ") +
                       e.description);
    }
}

} // namespace

QString texteEvolution(db::Recordset &revisions)
{
    const QString dashes(72, QLatin1Char('-'));
    QString text;
    qint64 previous = -1;
    for (; !revisions.eof(); revisions.moveNext()) {
        // A revision without a number gets no header, as it never compared with the last one.
        if (!revisions.isNull(QStringLiteral("REVISION"))) {
            const qint64 revision = revisions.toInt(QStringLiteral("REVISION"));
            if (revision != previous) {
                text += dashes + crlf + QStringLiteral("Révision ") + QString::number(revision) +
                        QLatin1Char('\t') + QLatin1Char('(') +
                        revisions.toDate(QStringLiteral("DATE")).toString(QStringLiteral("dd/MM/yyyy")) +
                        QLatin1Char(')') + crlf + dashes + crlf;
                previous = revision;
            }
        }
        text += core::trimBlanks(revisions.text(QStringLiteral("DETAIL"))) + crlf + crlf;
    }
    return text;
}

F_EVOLUTION::F_EVOLUTION(QWidget *parent)
    : QDialog(parent)
    , m_text(new QPlainTextEdit(this))
    , m_choix(new QFrame(this))
    , m_evolution(new forms::RecordControl(this))
    , m_modules(new forms::RecordControl(this))
{
    setObjectName(QStringLiteral("F_EVOLUTION"));
    m_text->setObjectName(QStringLiteral("CTX_EVOLUTION"));
    m_choix->setObjectName(QStringLiteral("FRM_Choix"));
    m_evolution->setObjectName(QStringLiteral("DBD_evolution"));
    m_modules->setObjectName(QStringLiteral("DBD_Modules"));
    m_evolution->setReadOnly(true);
    m_modules->setReadOnly(true);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // The text fills the window's inner area, so that its scroll bar reaches the last line.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_choix);
    layout->addWidget(m_text);
    resize(desktop::toPixelsX(9600), desktop::toPixelsY(7200));

    Form_Load();
}

F_EVOLUTION::~F_EVOLUTION() = default;

QString F_EVOLUTION::Repert_Pere(const QString &path)
{
    return core::Repert_Pere(path);
}

void F_EVOLUTION::Form_Load()
{
    const core::Context &c = core::ctx();
    loadStep(0, [&] {
        if (!c.Command_Line.isEmpty())
            m_module = c.Command_Line.join(QLatin1Char(' ')).remove(QLatin1Char('/'));
        else
            m_module = c.Code_Appli;
        m_choix->hide();
        bool ok = false;
        const qint64 number = m_module.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw core::AppError(13, QStringLiteral("Type incompatible"));
        m_numero = number;
    });
    loadStep(10, [&] {
        const QString path = cheminBaseEvolution();
        const QString folder = core::Repert_Pere(path);
        m_base = db::Database::open(folder, path.mid(folder.size()), db::OpenMode::ReadOnly);
        m_evolution->setDatabase(m_base.get());
        m_evolution->setDatabaseName(path);
        m_modules->setDatabase(m_base.get());
        m_modules->setDatabaseName(path);
    });
    // Without the database or a module number the later steps have nothing to read.
    if (!m_base)
        return;
    if (m_numero) {
        loadStep(20, [&] {
            m_evolution->setRecordSource(
                QStringLiteral("SELECT NUMAPPLI, REVISION, DATE, DETAIL FROM TEVOLUTION WHERE NUMAPPLI = ? "
                               "ORDER BY NUMAPPLI, REVISION DESC"),
                {*m_numero});
            m_evolution->refresh();
        });
    }
    loadStep(30, [&] {
        m_modules->setRecordSource(
            QStringLiteral("SELECT NUMAPPLI, MODULE FROM TNUMAPPLI ORDER BY NUMAPPLI"));
        m_modules->refresh();
    });
}

void F_EVOLUTION::Form_Activate()
{
    try {
        // A module without its row (or no number at all) is named by what was asked for.
        QString module = m_module.toString();
        db::Recordset *modules = m_modules->recordset();
        if (modules && m_numero && modules->findFirst(QStringLiteral("NUMAPPLI = ?"), {*m_numero})) {
            m_modules->updateControls();
            module = modules->text(QStringLiteral("MODULE"));
        }
        setWindowTitle(QStringLiteral("Evolutions ") + module);

        if (db::Recordset *revisions = m_evolution->recordset()) {
            const QString added = texteEvolution(*revisions);
            if (!added.isEmpty())
                m_text->setPlainText(m_text->toPlainText() +
                                     QString(added).replace(crlf, QStringLiteral("\n")));
        }
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure F_EVOLUTION/Form_Activate"), core::currentErrorInfo()));
    }
}

bool F_EVOLUTION::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void F_EVOLUTION::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The offscreen and some window systems do not activate a window that is shown.
    Form_Activate();
}

} // namespace ui
