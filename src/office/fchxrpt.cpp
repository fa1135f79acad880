#include "office/fchxrpt.h"

#include "core/trad.h"
#include "desktop/msgbox.h"
#include "desktop/twips.h"
#include "forms/keys.h"
#include "forms/spreadgrid.h"
#include "office/reportservices_p.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace office {

namespace {

const QString extension = QStringLiteral(".rpt.xml");
const QString standard = QStringLiteral("*STANDARD*");

} // namespace

const QStringList &prefixesRpt()
{
    static const QStringList prefixes = {
        QStringLiteral("IMPCVDOS"), QStringLiteral("IMPCLI"),      QStringLiteral("IMPVISIT"),
        QStringLiteral("ImpAffAv"), QStringLiteral("ImpAffAvDet"), QStringLiteral("IMLSTAFF"),
        QStringLiteral("IMPNOM"),   QStringLiteral("IMPNOMART"),   QStringLiteral("IMPDEP"),
        QStringLiteral("IMPDCOMP"), QStringLiteral("IMPRPREF"),    QStringLiteral("IMPTRAIT"),
        QStringLiteral("IMPTRTRL"), QStringLiteral("IMPLCR"),      QStringLiteral("IMPAFFSTD"),
        QStringLiteral("IMLSTAFS"), QStringLiteral("IMENCOUR"),    QStringLiteral("IMFACPRD"),
        QStringLiteral("IMPCHAFF"), QStringLiteral("IMPPXREV"),    QStringLiteral("IMPFTRAV"),
        QStringLiteral("IMPPERFO"), QStringLiteral("IMPSORTI"),
    };
    return prefixes;
}

QStringList modelesRpt(const QString &folder, const QString &prefix)
{
    QStringList longer;
    for (const QString &known : prefixesRpt())
        if (known.size() > prefix.size() && known.startsWith(prefix, Qt::CaseInsensitive))
            longer.append(known);
    // The names are compared as texts: a prefix is never a wildcard pattern.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable,
                                                     QDir::Name | QDir::IgnoreCase);
    QStringList result;
    for (const QString &name : names) {
        if (!name.endsWith(extension, Qt::CaseInsensitive) || name.size() < prefix.size() + extension.size())
            continue;
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const bool ofLonger = std::any_of(longer.cbegin(), longer.cend(), [&](const QString &other) {
            return name.size() >= other.size() + extension.size() &&
                   name.startsWith(other, Qt::CaseInsensitive);
        });
        if (!ofLonger)
            result.append(name);
    }
    return result;
}

QString suffixeModeleRpt(const QString &fileName, const QString &prefix)
{
    return fileName.mid(prefix.size(), fileName.size() - prefix.size() - extension.size());
}

QString Choix_Modele_Rpt(const QString &folder, const QString &prefix)
{
    const QStringList files = modelesRpt(folder, prefix);
    if (files.isEmpty()) {
        desktop::msgBox(core::TRAD(QStringLiteral("Aucun modèle d'impression trouvé")));
        return {};
    }
    if (files.size() == 1)
        return files.first();
    FCHXRPT window(QApplication::activeWindow());
    window.CTX_PATH()->setText(folder);
    window.CTX_PREFRPT()->setText(prefix);
    if (window.exec() != QDialog::Accepted)
        return {};
    return window.CTX_NOMRPT()->text();
}

FCHXRPT::FCHXRPT(QWidget *parent)
    : QDialog(parent)
    , m_path(new QLineEdit(this))
    , m_prefix(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_list(new forms::SpreadGrid(this))
    , m_ok(new QPushButton(QStringLiteral("&Appliquer"), this))
    , m_cancel(new QPushButton(QStringLiteral("Aba&ndon"), this))
{
    setObjectName(QStringLiteral("FCHXRPT"));
    setWindowTitle(QStringLiteral("Choix du modèle d'impression (.rpt)"));
    setModal(true);
    m_path->setObjectName(QStringLiteral("CTX_PATH"));
    m_prefix->setObjectName(QStringLiteral("CTX_PREFRPT"));
    m_name->setObjectName(QStringLiteral("CTX_NOMRPT"));
    m_list->setObjectName(QStringLiteral("DBG_Liste"));
    m_ok->setObjectName(QStringLiteral("Cmd_Ok"));
    m_cancel->setObjectName(QStringLiteral("Cmd_Annule"));
    // The three boxes only carry values between the service and the window.
    for (QLineEdit *box : {m_path, m_prefix, m_name})
        box->hide();
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    m_list->setMaxCols(1);
    m_list->setMaxRows(0);
    m_list->setHeaderText(1, QStringLiteral("Nom du modèle "));
    m_list->setColumnLocked(1, true);
    m_list->setColWidthTwips(1, 3600);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(desktop::toPixelsX(4600), desktop::toPixelsY(3600));

    connect(m_ok, &QPushButton::clicked, this, &FCHXRPT::Cmd_Ok_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FCHXRPT::Cmd_Annule_Click);
    connect(m_list, &forms::SpreadGrid::cellDoubleClicked, this, [this](int row, int) {
        if (row > 0)
            Cmd_Ok_Click();
    });
    connect(m_list, &forms::SpreadGrid::keyDown, this, [this](int *key, Qt::KeyboardModifiers) {
        if (*key == forms::KeyReturn) {
            *key = 0;
            Cmd_Ok_Click();
        } else if (*key == forms::KeyEscape) {
            *key = 0;
            Cmd_Annule_Click();
        }
    });
    connect(m_list, &forms::SpreadGrid::leaveCell, this, [this](int row, int, int newRow, int, bool *) {
        if (newRow != row && newRow >= 1 && newRow <= m_list->maxRows())
            m_name->setText(nomDeLigne(newRow));
    });

    placerFenetre(this);
    core::Trad_Form(this);
}

void FCHXRPT::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FCHXRPT::Form_Activate()
{
    m_list->setMaxRows(0);
    const QString prefix = m_prefix->text();
    const QStringList files = modelesRpt(m_path->text(), prefix);
    m_name->setText(files.isEmpty() ? QString() : files.first());
    m_list->setMaxRows(int(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        const QString suffix = suffixeModeleRpt(files.at(i), prefix);
        m_list->setCellText(i + 1, 1, suffix.isEmpty() ? standard : suffix);
    }
    if (!files.isEmpty())
        m_list->setActiveCell(1, 1);
    pointeurNormal();
}

QString FCHXRPT::nomDeLigne(int row) const
{
    const QString cell = m_list->cellText(row, 1);
    return m_prefix->text() + (cell == standard ? QString() : cell) + QStringLiteral(".RPT");
}

void FCHXRPT::Cmd_Ok_Click()
{
    const int row = m_list->activeRow();
    if (row < 1)
        return;
    m_name->setText(nomDeLigne(row));
    accept();
}

void FCHXRPT::Cmd_Annule_Click()
{
    m_name->clear();
    reject();
}

} // namespace office
