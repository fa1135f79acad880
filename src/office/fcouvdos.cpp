#include "office/fcouvdos.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/keys.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/reportservices_p.h"
#include "office/rpt_rapport.h"
#include "report/formulaliteral.h"
#include "ui/formdata.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace office {

namespace {

const QString listeParDate = QStringLiteral("Select * from TAFF order by TAFF_DatCrea DESC");
const QString listeParNumero = QStringLiteral("Select * from TAFF order by TAFF_NUMAFF DESC");

// The combos' columns: field, header, width in twips.
struct Colonne {
    const char *field;
    const char *header;
    int width;
};
const Colonne colonnes[] = {
    {"TAFF_Numaff", "Affaire", 800},    {"TAFF_CodCli", "Client", 1100},
    {"TAFF_CM", "Contre marque", 1600}, {"TAFF_DatCrea", "Créée le", 1000},
    {"TAFF_LibOpe", "Opération", 3200},
};

QString texteCellule(const QVariant &value, bool date)
{
    if (value.isNull())
        return {};
    if (date) {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    }
    return value.toString();
}

} // namespace

BornesCouverture bornesCouverture(const QString &texteDebut, const QString &texteFin)
{
    return {texteDebut.left(5), texteFin.isEmpty() ? QStringLiteral("Z9999") : texteFin.left(5)};
}

QString selectionCouverture(const QString &premiere, const QString &derniere)
{
    return QStringLiteral("{TAFF.TAFF_Numaff} >= ") + report::formulaLiteral(premiere) +
           QStringLiteral(" and {TAFF.TAFF_Numaff} <= ") + report::formulaLiteral(derniere);
}

void remplirRequeteCouverture(RequeteRpt &r, const QString &fichier, const BornesCouverture &bornes,
                              int sortie)
{
    const core::Context &c = core::ctx();
    r.Rpt_Base(1) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Fichier = fichier;
    r.Rpt_Formule(4) = QStringLiteral("{@TITRESOC}");
    r.Rpt_Valeur(4) = report::formulaLiteral(c.ParamG_TITRESOC);
    r.Rpt_Formule(5) = QStringLiteral("{@RSCLI}");
    r.Rpt_Valeur(5) = report::formulaLiteral(QString(QLatin1String("")));
    r.Rpt_Formule(6) = QStringLiteral("{@LIBNATVEH}");
    r.Rpt_Valeur(6) = report::formulaLiteral(c.ParamG_LibNatVeh);
    r.Rpt_Formule(7) = QStringLiteral("{@LIBIMMATR}");
    r.Rpt_Valeur(7) = report::formulaLiteral(c.ParamG_LibImmatr);
    r.Rpt_Selection = selectionCouverture(bornes.premiere, bornes.derniere);
    r.Rpt_Sortie = qint16(sortie);
}

FCOUVDOS::FCOUVDOS(QWidget *parent)
    : QDialog(parent)
    , m_jobs(new forms::RecordControl(this))
    , m_quit(new QPushButton(QStringLiteral("&Quit"), this))
{
    setObjectName(QStringLiteral("FCOUVDOS"));
    setWindowTitle(QStringLiteral("VOLSKAR: Couverture de dossier"));
    setModal(true);
    m_jobs->setObjectName(QStringLiteral("DBD_AFF"));
    m_jobs->setReadOnly(true);

    auto *grid = new QGridLayout;
    const char *labels[] = {"Affaires n°", "à"};
    QStringList headers;
    for (const Colonne &col : colonnes)
        headers.append(QString::fromUtf8(col.header));
    for (int i = 0; i < 2; ++i) {
        auto *combo = new forms::MultiColumnCombo(this);
        combo->setObjectName(QStringLiteral("DBC_NumAff"));
        combo->setProperty("Index", i);
        combo->setEditable(true);
        combo->setColumnCount(int(std::size(colonnes)));
        combo->setColumnHeaders(headers);
        for (int c = 0; c < int(std::size(colonnes)); ++c)
            combo->setColumnWidthTwips(c, colonnes[c].width);
        combo->setEditColumn(0);
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        auto *label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setObjectName(QStringLiteral("LBL_NumAff"));
        label->setProperty("Index", i);
        label->setBuddy(combo);
        grid->addWidget(label, i, 0);
        grid->addWidget(combo, i, 1);
        m_combos.append(combo);
    }

    const char *captions[] = {"&Aperçu", "&Impr", "I&mpr/chx"};
    const char *tips[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(captions[i]), this);
        button->setObjectName(QStringLiteral("Cmd_Imprimer"));
        button->setProperty("Index", i);
        button->setToolTip(QString::fromUtf8(tips[i]));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
        buttons->addWidget(button);
        m_print.append(button);
    }
    buttons->addStretch();
    m_quit->setObjectName(QStringLiteral("Cmd_Quitter"));
    m_quit->setAutoDefault(false);
    connect(m_quit, &QPushButton::clicked, this, &FCOUVDOS::Cmd_Quitter_Click);
    buttons->addWidget(m_quit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(desktop::toPixelsX(6600), desktop::toPixelsY(2400));

    connect(m_jobs, &forms::RecordControl::refreshed, this, &FCOUVDOS::remplirListes);
    Form_Load();
}

FCOUVDOS::~FCOUVDOS() = default;

void FCOUVDOS::Form_Load()
{
    const core::Context &c = core::ctx();
    placerFenetre(this);
    ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
    setWindowTitle(legendeDonnees(windowTitle()));
    try {
        m_jobs->setRecordSource(listeParDate);
        m_jobs->refresh();
    } catch (...) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FCOUVDOS/form_load"), core::currentErrorInfo()));
    }
}

void FCOUVDOS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FCOUVDOS::Form_Activate()
{
    try {
        pointeurNormal();
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FCOUVDOS/form_activate"), core::currentErrorInfo()));
    }
}

void FCOUVDOS::remplirListes()
{
    QList<int> indexes;
    QList<bool> dates;
    if (db::Recordset *rs = m_jobs->recordset()) {
        for (const Colonne &col : colonnes) {
            indexes.append(rs->fieldIndex(QString::fromUtf8(col.field)));
            dates.append(qstrcmp(col.field, "TAFF_DatCrea") == 0);
        }
        if (indexes.contains(-1))
            indexes.clear(); // a job table without the listed columns gives an empty list
    }
    std::vector<QVariantList> rows;
    bool atEnd = indexes.isEmpty();
    while (!atEnd) {
        const int from = int(rows.size());
        if (!m_jobs->readRows(from, 500, indexes, &rows, &atEnd) || int(rows.size()) == from)
            break;
    }
    for (forms::MultiColumnCombo *combo : m_combos) {
        const QString shown = combo->currentText();
        combo->clearRows();
        for (const QVariantList &row : rows) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i)
                cells.append(texteCellule(row.at(i), dates.at(i)));
            combo->addRow(cells);
        }
        combo->setCurrentIndex(-1);
        combo->setEditText(shown);
    }
}

void FCOUVDOS::Cmd_Imprimer_Click(int index)
{
    try {
        forms::MultiColumnCombo *first = m_combos.at(0);
        if (first->currentText().isEmpty()) {
            forms::beep();
            first->setFocus();
            return;
        }
        const BornesCouverture bornes = bornesCouverture(first->currentText(), m_combos.at(1)->currentText());
        const QString fichier = Choix_Modele_Rpt(dossierModelesRpt(), QStringLiteral("IMPCVDOS"));
        // No layout, or the user gave up: nothing is asked of the report window.
        if (fichier.isEmpty())
            return;
        remplirRequeteCouverture(requete(), fichier, bornes, index);
        Afficher_F_RPT(this);
        m_jobs->setRecordSource(listeParNumero);
        m_jobs->refresh();
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FCOUVDOS/cmd_imprimer_click"), core::currentErrorInfo()));
    }
}

void FCOUVDOS::Cmd_Quitter_Click()
{
    ui::Liberer_Combos(this);
    close();
}

bool FCOUVDOS::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in a combo closes its list and goes no further (the window stays).
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        for (forms::MultiColumnCombo *combo : m_combos) {
            if (watched == combo || watched == combo->lineEdit()) {
                combo->hidePopup();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace office
