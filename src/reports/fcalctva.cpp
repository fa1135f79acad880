#include "reports/fcalctva.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/rpt_requete.h"
#include "ui/appearance.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"
#include "ui/windows.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

namespace reports {

namespace {

forms::TextBox *resultat(QWidget *parent, const char *name)
{
    auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setAlignment(Qt::AlignRight);
    return t;
}

forms::SpreadGrid *grille(QWidget *parent, const char *name, const QString &premiere, bool taux)
{
    auto *g = named<forms::SpreadGrid>(parent, QString::fromLatin1(name));
    g->setMaxCols(3);
    g->setMaxRows(0);
    const QString titres[3] = {premiere, QStringLiteral("Base"), QStringLiteral("Montant")};
    for (int c = 1; c <= 3; ++c) {
        g->setHeaderText(c, titres[c - 1]);
        g->setColumnLocked(c, true);
        if (c > 1 || taux) {
            g->setColumnCellType(c, forms::CellType::Float);
            g->setColumnNumber(c, c == 1 || taux ? 2 : 0, -1e13, 1e13);
        }
        // The three columns within the grid's width: "Biens et services" and "Immobilisations"
        // beside a base and an amount, no scrolling.
        g->setColWidthTwips(c, c == 1 ? (taux ? 1500 : 1900) : 1600);
    }
    g->setMinimumSize(360, 190);
    return g;
}

// A year frame: its "HT" and "Tva" boxes.
QGroupBox *cadreAnnee(QWidget *parent, const char *name, forms::TextBox **ht, const char *nomHT,
                      forms::TextBox **tva, const char *nomTVA)
{
    auto *f = named<QGroupBox>(parent, QString::fromLatin1(name));
    f->setTitle(QStringLiteral("Cumul annuel"));
    auto *g = new QGridLayout(f);
    *ht = resultat(f, nomHT);
    *tva = resultat(f, nomTVA);
    g->addWidget(new QLabel(QStringLiteral("HT"), f), 0, 0);
    g->addWidget(*ht, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Tva"), f), 1, 0);
    g->addWidget(*tva, 1, 1);
    return f;
}

// A side of the statement: its title, grid, month total and year frame.
QGroupBox *cote(QWidget *parent, const QString &titre, forms::SpreadGrid *g, forms::TextBox *total,
                QGroupBox *annee)
{
    auto *f = new QGroupBox(titre, parent);
    auto *v = new QVBoxLayout(f);
    v->addWidget(g);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Total"), f));
    h->addWidget(total);
    v->addLayout(h);
    v->addWidget(annee);
    return f;
}

} // namespace

FCALCTVA::FCALCTVA(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FCALCTVA"));
    setWindowTitle(QStringLiteral("VOLSKAR: Calcul TVA"));
    auto *v = new QVBoxLayout(this);

    auto *haut = new QHBoxLayout;
    BXC_Mois = named<forms::ComboBox>(this, QStringLiteral("BXC_Mois"));
    BXC_Mois->setMinimumWidth(150);
    CTX_ANNEE = named<forms::TextBox>(this, QStringLiteral("CTX_ANNEE"));
    CTX_ANNEE->setMaxLength(4);
    CTX_ANNEE->setFixedWidth(60);
    UpDown1 = named<forms::UpDown>(this, QStringLiteral("UpDown1"));
    UpDown1->setRange(1900, 9999);
    UpDown1->setFixedSize(18, 26);
    CMD_Calculer = forms::namedButton(this, "CMD_Calculer", QStringLiteral("&Calculer"));
    haut->addWidget(new QLabel(QStringLiteral("Mois de"), this));
    haut->addWidget(BXC_Mois);
    haut->addWidget(CTX_ANNEE);
    haut->addWidget(UpDown1);
    haut->addSpacing(30);
    haut->addWidget(CMD_Calculer);
    haut->addStretch();
    v->addLayout(haut);

    auto *milieu = new QHBoxLayout;
    DBG_TVAENC = grille(this, "DBG_TVAENC", QStringLiteral("Taux (%)"), true);
    CTX_TOTTVAENC = resultat(this, "CTX_TOTTVAENC");
    FRM_CUMENCANNEE = cadreAnnee(this, "FRM_CUMENCANNEE", &CTX_TOTCAENC_AN, "CTX_TOTCAENC_AN",
                                 &CTX_TOTTVAENC_AN, "CTX_TOTTVAENC_AN");
    milieu->addWidget(
        cote(this, QStringLiteral("TVA à reverser"), DBG_TVAENC, CTX_TOTTVAENC, FRM_CUMENCANNEE));
    DBG_TVAREG = grille(this, "DBG_TVAREG", QString(), false);
    CTX_TOTTVAREG = resultat(this, "CTX_TOTTVAREG");
    FRM_CUMREGANNEE = cadreAnnee(this, "FRM_CUMREGANNEE", &CTX_TOTCAREG_AN, "CTX_TOTCAREG_AN",
                                 &CTX_TOTTVAREG_AN, "CTX_TOTTVAREG_AN");
    milieu->addWidget(
        cote(this, QStringLiteral("TVA récupérable"), DBG_TVAREG, CTX_TOTTVAREG, FRM_CUMREGANNEE));
    v->addLayout(milieu);

    auto *bas = new QGridLayout;
    CTX_CREDITTVA = named<forms::TextBox>(this, QStringLiteral("CTX_CREDITTVA"));
    CTX_CREDITTVA->setText(QStringLiteral("0"));
    CTX_CREDITTVA->setAlignment(Qt::AlignRight);
    CTX_APAYER = resultat(this, "CTX_APAYER");
    bas->addWidget(new QLabel(QStringLiteral("Report crédit TVA"), this), 0, 0);
    bas->addWidget(CTX_CREDITTVA, 0, 1);
    bas->addWidget(new QLabel(QStringLiteral("Total a payer"), this), 1, 0);
    bas->addWidget(CTX_APAYER, 1, 1);
    bas->setColumnStretch(2, 1);
    v->addLayout(bas);

    auto *boutons = new QHBoxLayout;
    Cmd_Imprimer[0] =
        forms::namedButton(this, "Cmd_Imprimer_0", QStringLiteral("&Aperçu"), QStringLiteral("Aperçu"));
    Cmd_Imprimer[1] = forms::namedButton(this, "Cmd_Imprimer_1", QStringLiteral("&Impr"),
                                         QStringLiteral("Impression par défaut"));
    Cmd_Imprimer[2] = forms::namedButton(this, "Cmd_Imprimer_2", QStringLiteral("I&mpr/chx"),
                                         QStringLiteral("Impression avec choix"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"));
    for (int i = 0; i < 3; ++i) {
        boutons->addWidget(Cmd_Imprimer[i]);
        connect(Cmd_Imprimer[i], &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    }
    boutons->addStretch();
    boutons->addWidget(Cmd_Quitter);
    v->addLayout(boutons);

    connect(BXC_Mois, &QComboBox::currentIndexChanged, this, [this] { BXC_Mois_Click(); });
    connect(CTX_ANNEE, &QLineEdit::textChanged, this, [this] { CTX_ANNEE_Change(); });
    connect(CMD_Calculer, &QPushButton::clicked, this, &FCALCTVA::CMD_Calculer_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FCALCTVA::Cmd_Quitter_Click);
    connect(UpDown1, &forms::UpDown::change, this, [this] { CTX_ANNEE->setFocus(); });
    for (QWidget *w : {static_cast<QWidget *>(BXC_Mois), static_cast<QWidget *>(CTX_ANNEE),
                       static_cast<QWidget *>(CTX_CREDITTVA)})
        w->installEventFilter(this);
    setTabOrder(BXC_Mois, CTX_ANNEE);
    setTabOrder(CTX_ANNEE, CMD_Calculer);
    setTabOrder(CMD_Calculer, CTX_CREDITTVA);
    resize(800, 560);
}

void FCALCTVA::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        ui::Init_Data_Form(this, c.Db_Appli.get());
        ui::Sep_Decimal_Grilles(this);
        const QLocale langue; // the workstation's, as the program set it at start-up
        for (int m = 1; m <= 12; ++m)
            BXC_Mois->addItem(langue.toString(QDate(2000, m, 1), QStringLiteral("MMMM")).toUpper());
        const QDate aujourdhui = QDate::currentDate();
        BXC_Mois->setCurrentIndex(aujourdhui.month() - 1);
        CTX_ANNEE->setText(QString::number(aujourdhui.year()));
        // The up/down buttons step the year shown, not a value of their own.
        UpDown1->setValue(aujourdhui.year());
        UpDown1->setBuddy(CTX_ANNEE);
        core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_CALCTVA"));
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        ui::Aspect_Plat(this);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FCALCTVA/form_load"), core::currentErrorInfo()));
    }
}

void FCALCTVA::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FCALCTVA::Form_Activate()
{
    Mois_Choisi = BXC_Mois->currentIndex() + 1;
    if (const std::optional<int> a = anneeSaisie(CTX_ANNEE->text()))
        Annee_Choisie = *a;
    ui::Couleurs_Boutons(this);
}

void FCALCTVA::BXC_Mois_Click()
{
    Mois_Choisi = BXC_Mois->currentIndex() + 1;
    if (CTX_ANNEE->text().isEmpty())
        CTX_ANNEE->setText(QString::number(QDate::currentDate().year()));
    CTX_ANNEE_Change();
}

void FCALCTVA::CTX_ANNEE_Change()
{
    if (CTX_ANNEE->text().isEmpty()) {
        // An emptied year becomes the current one again.
        CTX_ANNEE->setText(QString::number(QDate::currentDate().year()));
        return;
    }
    bool ok = false;
    const double a = CTX_ANNEE->text().trimmed().toDouble(&ok);
    Annee_Choisie = ok ? int(a) : 0;
}

void FCALCTVA::UpDown1_Click(bool haut)
{
    haut ? UpDown1->stepUp() : UpDown1->stepDown();
    CTX_ANNEE->setFocus();
}

bool FCALCTVA::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ui::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        if (watched == CTX_ANNEE && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            UpDown1_Click(k->key() == Qt::Key_Up);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && (watched == CTX_ANNEE || watched == CTX_CREDITTVA)) {
        ui::Selection_Texte(static_cast<QWidget *>(watched));
    }
    return forms::Form::eventFilter(watched, event);
}

void FCALCTVA::vider()
{
    DBG_TVAENC->setMaxRows(0);
    DBG_TVAREG->setMaxRows(0);
    for (forms::TextBox *b : {CTX_TOTTVAENC, CTX_TOTCAENC_AN, CTX_TOTTVAENC_AN, CTX_TOTTVAREG,
                              CTX_TOTCAREG_AN, CTX_TOTTVAREG_AN, CTX_APAYER})
        b->clear();
}

void FCALCTVA::afficher_encaissements(const TraitementTVA &t, int run)
{
    const QString cumul = core::TRAD(QStringLiteral("Cumul à fin ")) + QString::number(Mois_Choisi) +
                          QLatin1Char('/') + QString::number(Annee_Choisie);
    if (t.lignesLues)
        FRM_CUMENCANNEE->setTitle(cumul);
    if (run == RunAnnee && t.lignesLues) {
        CTX_TOTTVAENC_AN->setText(Format_TVA(t.tvaAn));
        CTX_TOTCAENC_AN->setText(Format_TVA(t.baseAn));
        return;
    }
    if (run == RunMois) {
        DBG_TVAENC->setMaxRows(0);
        for (const LigneTVA &l : t.lignes) {
            const int row = DBG_TVAENC->maxRows() + 1;
            DBG_TVAENC->setMaxRows(row);
            DBG_TVAENC->setCellValue(row, 1, l.taux);
            DBG_TVAENC->setCellValue(row, 2, l.base);
            DBG_TVAENC->setCellValue(row, 3, l.tva);
        }
    }
    CTX_TOTTVAENC->setText(Format_TVA(t.total));
}

void FCALCTVA::afficher_reglements(const TraitementTVA &t, int run)
{
    if (t.lignesLues)
        FRM_CUMREGANNEE->setTitle(core::TRAD(QStringLiteral("Cumul à fin ")) + QString::number(Mois_Choisi) +
                                  QLatin1Char('/') + QString::number(Annee_Choisie));
    if (run == RunAnnee && t.lignesLues) {
        CTX_TOTCAREG_AN->setText(Format_TVA(t.baseAn));
        CTX_TOTTVAREG_AN->setText(Format_TVA(t.tvaAn));
        return;
    }
    if (run == RunMois) {
        DBG_TVAREG->setMaxRows(0);
        for (const LigneTVA &l : t.lignes) {
            const int row = DBG_TVAREG->maxRows() + 1;
            DBG_TVAREG->setMaxRows(row);
            DBG_TVAREG->setCellText(row, 1, l.libelle);
            DBG_TVAREG->setCellValue(row, 2, l.base);
            DBG_TVAREG->setCellValue(row, 3, l.tva);
        }
    }
    CTX_TOTTVAREG->setText(Format_TVA(t.total));
}

void FCALCTVA::CMD_Calculer_Click()
{
    const std::optional<int> annee = anneeSaisie(CTX_ANNEE->text());
    if (!annee) {
        forms::beep();
        forms::messageBox(core::TRAD(QStringLiteral("Année incorrecte.")));
        CTX_ANNEE->setFocus();
        return;
    }
    Annee_Choisie = *annee;
    Mois_Choisi = BXC_Mois->currentIndex() + 1;
    if (Mois_Choisi < 1)
        return;
    core::Context &c = core::ctx();
    QString etape = QStringLiteral("(Traitement des encaissements): ");
    try {
        QStringList messages;
        TraitementTVA t = traiter_encaissements(*c.Db_Appli, Mois_Choisi, Annee_Choisie, RunMois);
        messages += t.messages;
        afficher_encaissements(t, RunMois);
        t = traiter_encaissements(*c.Db_Appli, Mois_Choisi, Annee_Choisie, RunAnnee);
        afficher_encaissements(t, RunAnnee);
        etape = QStringLiteral("(Traitement des réglements): ");
        db::Database *achats = c.Rep_Achats.isEmpty() ? nullptr : c.Db_Achats.get();
        if (achats && achats->isOpen()) {
            t = traiter_reglements(*achats, Mois_Choisi, Annee_Choisie, RunMois);
            messages += t.messages;
            afficher_reglements(t, RunMois);
            t = traiter_reglements(*achats, Mois_Choisi, Annee_Choisie, RunAnnee);
            afficher_reglements(t, RunAnnee);
        } else {
            // Without the purchasing module nothing is recoverable.
            DBG_TVAREG->setMaxRows(0);
            CTX_TOTTVAREG->setText(Format_TVA(0));
        }
        for (const QString &m : messages)
            forms::messageBox(m);
    } catch (const std::exception &) {
        // A failed run shows nothing of what it computed, so that no print sends part of it.
        vider();
        forms::messageBox(core::TRAD(etape) + core::currentErrorInfo().description);
        return;
    }
    CTX_APAYER->clear();
    const std::optional<QString> aPayer =
        Montant_A_Payer(CTX_TOTTVAENC->text(), CTX_TOTTVAREG->text(), CTX_CREDITTVA->text());
    if (!aPayer) {
        forms::messageBox(core::TRAD(QStringLiteral("Montant incorrect.")));
        CTX_CREDITTVA->setFocus();
        return;
    }
    CTX_APAYER->setText(*aPayer);
}

EtatTVA FCALCTVA::etat() const
{
    EtatTVA e;
    e.mois = BXC_Mois->currentText();
    e.annee = CTX_ANNEE->text();
    e.credit = CTX_CREDITTVA->text();
    for (int row = 1; row <= DBG_TVAENC->maxRows(); ++row) {
        if (DBG_TVAENC->cellText(row, 1).isEmpty())
            break;
        e.encaissements.append({DBG_TVAENC->cellValue(row, 1).toDouble(),
                                {},
                                DBG_TVAENC->cellValue(row, 2).toDouble(),
                                DBG_TVAENC->cellValue(row, 3).toDouble()});
    }
    for (int row = 1; row <= DBG_TVAREG->maxRows(); ++row) {
        if (DBG_TVAREG->cellText(row, 1).isEmpty())
            break;
        e.reglements.append({0, DBG_TVAREG->cellText(row, 1), DBG_TVAREG->cellValue(row, 2).toDouble(),
                             DBG_TVAREG->cellValue(row, 3).toDouble()});
    }
    return e;
}

void FCALCTVA::Cmd_Imprimer_Click(int index)
{
    const EtatTVA e = etat();
    if (!entierSaisi(e.credit)) {
        forms::messageBox(core::TRAD(QStringLiteral("Montant incorrect.")));
        CTX_CREDITTVA->setFocus();
        return;
    }
    try {
        requeteTVA(e, index);
        office::Afficher_F_RPT(this);
    } catch (const std::exception &) {
        // Nothing of a request refused is left for the next print.
        office::requete().vider();
        forms::messageBox(core::currentErrorInfo().description);
    }
}

void FCALCTVA::Cmd_Quitter_Click()
{
    close();
}

void ouvrirFCALCTVA()
{
    auto *window = new FCALCTVA;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load();
    window->show();
}

} // namespace reports
