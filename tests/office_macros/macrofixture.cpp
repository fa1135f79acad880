#include "macrofixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "office/macros.h"
#include "office/rpt_rapport.h"
#include "ui/focus.h"

#include <QEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using core::ctx;

namespace {

// A printer that tells, when it is dropped, the orientation it was left in.
class NotedPrinter : public QPrinter
{
public:
    explicit NotedPrinter(QPageLayout::Orientation *leftIn)
        : QPrinter(QPrinter::HighResolution)
        , m_leftIn(leftIn)
    {
    }
    ~NotedPrinter() override { *m_leftIn = pageLayout().orientation(); }

private:
    QPageLayout::Orientation *m_leftIn;
};

} // namespace

MacroFamily::MacroFamily()
{
    core::Init_Path();
    if (!core::Ouverture_Bases())
        ADD_FAILURE() << "the demo family's databases did not open";
    // The tests own the macros, whatever the demo family holds.
    ctx().Db_Appli->execute("DELETE FROM TMACRO");
    takeMessages();
}

MacroFamily::~MacroFamily()
{
    office::setFabriqueImprimante(nullptr);
    ctx().closeAllDatabases();
}

void MacroFamily::addMacro(const QString &nom, const QString &form, const QString &detail)
{
    ctx().Db_Appli->execute(
        "INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES (?, ?, ?)",
        {nom, form, detail});
}

int MacroFamily::macroCount()
{
    return ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TMACRO").toInt();
}

void MacroFamily::printToPdf(std::function<QStringList()> fields)
{
    m_prints->clear();
    const QString folder = root();
    std::shared_ptr<QList<Print>> prints = m_prints;
    office::setFabriqueImprimante([folder, prints, fields] {
        prints->append({folder + QStringLiteral("print-%1.pdf").arg(prints->size() + 1), fields(),
                        QPageLayout::Portrait});
        Print &p = prints->last();
        auto printer = std::make_unique<NotedPrinter>(&p.leftIn);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(p.pdf);
        printer->setPageOrientation(QPageLayout::Portrait);
        return std::unique_ptr<QPrinter>(std::move(printer));
    });
}

FTESTMACRO::FTESTMACRO(const QString &name)
{
    setObjectName(name);
    setWindowTitle(name);
    auto *layout = new QVBoxLayout(this);
    PIC_BOUTONS_MACRO = office::creerBoiteMacro(this);
    CTX_Premier = new forms::TextBox(this);
    CTX_Premier->setObjectName("CTX_Premier");
    CTX_Second = new forms::TextBox(this);
    CTX_Second->setObjectName("CTX_Second");
    CMD_Valider = new QPushButton("Valider", this);
    CMD_Valider->setObjectName("CMD_Valider");
    Cmd_Update = new QPushButton("&Enreg.", this);
    Cmd_Update->setObjectName("Cmd_Update");
    layout->addWidget(PIC_BOUTONS_MACRO);
    layout->addWidget(CTX_Premier);
    layout->addWidget(CTX_Second);
    layout->addWidget(CMD_Valider);
    layout->addWidget(Cmd_Update);
    QObject::connect(CMD_Valider, &QPushButton::clicked, this, [this] { ++valide; });
    QObject::connect(Cmd_Update, &QPushButton::clicked, this, [this] { ++enregistre; });
    resize(300, 200);
}

void FTESTMACRO::open()
{
    show();
    QApplication::setActiveWindow(this);
    if (!QTest::qWaitForWindowActive(this))
        ADD_FAILURE() << "the work window did not become active";
    CTX_Premier->setFocus();
}

QStringList FTESTMACRO::fields() const
{
    return {CTX_Premier->text(), CTX_Second->text()};
}

void FTESTMACRO::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ui::Activation_Form(this, ctx().Db_Appli->fileName());
    forms::Form::changeEvent(event);
}

QSizeF pdfPageSize(const QString &pdf)
{
    QProcess process;
    process.start("pdfinfo", {pdf});
    process.waitForFinished(60000);
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}
