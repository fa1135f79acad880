#include "reports/fchiffaff.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"
#include "reference/codetables.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/calendar.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using forms::named;

namespace reports {

namespace {

QLabel *etiquette(QWidget *parent, const char *name, const QString &texte)
{
    auto *l = new QLabel(texte, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

forms::TextBox *boite(QWidget *parent, const char *name, int longueur = 0)
{
    auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
    if (longueur > 0)
        t->setMaxLength(longueur);
    return t;
}

forms::TextBox *resultat(QWidget *parent, const char *name)
{
    auto *t = boite(parent, name);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setAlignment(Qt::AlignRight);
    return t;
}

forms::MultiColumnCombo *comboDonnees(QWidget *parent, const char *name)
{
    auto *c = named<forms::MultiColumnCombo>(parent, QString::fromLatin1(name));
    c->setColumnCount(2);
    c->setColumnHeaders({QStringLiteral("Code"), QStringLiteral("Libellé")});
    c->setBoundColumn(0);
    forms::setEnterMovesFocus(c, true);
    return c;
}

// The code of the row shown by a data combo (its "C_CODE" column); empty when none is chosen.
QString codeChoisi(const forms::MultiColumnCombo *combo)
{
    if (combo->currentText().isEmpty() || combo->currentIndex() < 0)
        return {};
    return combo->columnText(combo->currentIndex(), 0);
}

// The row of a combo whose text is exactly the text shown; -1 for a text typed outside the list.
int rangChoisi(const QComboBox *combo)
{
    if (combo->currentText().isEmpty())
        return -1;
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

FCHIFFAFF::FCHIFFAFF(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FCHIFFAFF"));
    setWindowTitle(QStringLiteral("VOLSKAR: Chiffre d'affaire"));
    const auto controle = [this](const char *name, const QString &source) {
        auto *c = new forms::RecordControl(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setReadOnly(true);
        if (!source.isEmpty())
            c->setRecordSource(source);
        return c;
    };
    DBD_Stat1 = controle(
        "DBD_Stat1", QStringLiteral("SELECT TSTAT1_CODE, TSTAT1_LIBELLE FROM TSTAT1 ORDER BY TSTAT1_CODE"));
    DBD_Stat2 = controle(
        "DBD_Stat2", QStringLiteral("SELECT TSTAT2_CODE, TSTAT2_LIBELLE FROM TSTAT2 ORDER BY TSTAT2_CODE"));
    DBD_Stat3 = controle(
        "DBD_Stat3", QStringLiteral("SELECT TSTAT3_CODE, TSTAT3_LIBELLE FROM TSTAT3 ORDER BY TSTAT3_CODE"));
    DBD_SITE = controle("DBD_SITE", QString());

    auto *principal = new QVBoxLayout(this);

    // The button bar.
    auto *barre = new QHBoxLayout;
    Cmd_Ok = forms::namedButton(this, "Cmd_Ok", QStringLiteral("E&xécuter"));
    Cmd_Imprimer[0] =
        forms::namedButton(this, "Cmd_Imprimer_0", QStringLiteral("&Aperçu"), QStringLiteral("Aperçu"));
    Cmd_Imprimer[1] = forms::namedButton(this, "Cmd_Imprimer_1", QStringLiteral("&Impr"),
                                         QStringLiteral("Impression par défaut"));
    Cmd_Imprimer[2] = forms::namedButton(this, "Cmd_Imprimer_2", QStringLiteral("I&mpr/chx"),
                                         QStringLiteral("Impression avec choix"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"));
    Chk_CliOrig = named<forms::CheckBox>(this, QStringLiteral("Chk_CliOrig"));
    Chk_CliOrig->setText(QStringLiteral("Considérer les clients qui ont commandé"));
    barre->addWidget(Cmd_Ok);
    for (QPushButton *b : Cmd_Imprimer)
        barre->addWidget(b);
    barre->addWidget(Cmd_Quitter);
    barre->addSpacing(20);
    barre->addWidget(Chk_CliOrig);
    barre->addStretch();
    principal->addLayout(barre);

    auto *corps = new QHBoxLayout;
    principal->addLayout(corps);

    // The criteria, from the dates down to the custom-job fields.
    auto *g = new QGridLayout;
    corps->addLayout(g, 3);
    int r = 0;
    CTX_DATDEB = boite(this, "CTX_DATDEB");
    CTX_DATFIN = boite(this, "CTX_DATFIN");
    forms::setDateField(CTX_DATDEB);
    forms::setDateField(CTX_DATFIN);
    Cmd_Cal_Deb =
        forms::namedButton(this, "Cmd_Cal_Deb", QStringLiteral("..."), QStringLiteral("Calendrier"));
    Cmd_Cal_Fin =
        forms::namedButton(this, "Cmd_Cal_Fin", QStringLiteral("..."), QStringLiteral("Calendrier"));
    CMD_PLUS1AN = forms::namedButton(this, "CMD_PLUS1AN", QStringLiteral("+ 1an"));
    for (QPushButton *b : {Cmd_Cal_Deb, Cmd_Cal_Fin})
        b->setFixedWidth(28);
    auto *dates = new QHBoxLayout;
    dates->addWidget(CTX_DATDEB);
    dates->addWidget(Cmd_Cal_Deb);
    dates->addWidget(etiquette(this, nullptr, QStringLiteral("au")));
    dates->addWidget(CTX_DATFIN);
    dates->addWidget(Cmd_Cal_Fin);
    dates->addWidget(CMD_PLUS1AN);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Facturation du")), r, 0);
    g->addLayout(dates, r++, 1, 1, 3);

    CTX_CODCLI = boite(this, "CTX_CODCLI", 12);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Code client")), r, 0);
    g->addWidget(CTX_CODCLI, r, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("(complet ou non)")), r++, 2);

    BXC_Categ = named<forms::ComboBox>(this, QStringLiteral("BXC_Categ"));
    BXC_Categ->setEditable(true);
    CTX_LIBCATEG = boite(this, "CTX_LIBCATEG", 10);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Catégorie client")), r, 0);
    g->addWidget(BXC_Categ, r, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral(" / Contient ")), r, 2);
    g->addWidget(CTX_LIBCATEG, r++, 3);

    CTX_CODPL = boite(this, "CTX_CODPL");
    CTX_CODPF = boite(this, "CTX_CODPF");
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Code postal :")), r, 0);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("(complet ou non)")), r++, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("de livraison")), r, 0);
    g->addWidget(CTX_CODPL, r, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("de facturation")), r, 2);
    g->addWidget(CTX_CODPF, r++, 3);

    const auto legende = [this](const char *name) {
        auto *t = boite(this, name);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        t->setFrame(false);
        return t;
    };
    CTL_CLI_USER1 = legende("CTL_CLI_USER1");
    CTL_CLI_USER2 = legende("CTL_CLI_USER2");
    CTX_CLI_USER1 = boite(this, "CTX_CLI_USER1");
    CTX_CLI_USER2 = boite(this, "CTX_CLI_USER2");
    g->addWidget(CTL_CLI_USER1, r, 0);
    g->addWidget(CTX_CLI_USER1, r, 1);
    g->addWidget(CTL_CLI_USER2, r, 2);
    g->addWidget(CTX_CLI_USER2, r++, 3);

    BXC_Cal = named<forms::ComboBox>(this, QStringLiteral("BXC_Cal"));
    BXC_Cal->setEditable(true);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Commercial")), r, 0);
    g->addWidget(BXC_Cal, r++, 1);

    CTL_Stat1 = etiquette(this, "CTL_Stat1", QString());
    CTL_Stat2 = etiquette(this, "CTL_Stat2", QString());
    CTL_Stat3 = etiquette(this, "CTL_Stat3", QString());
    DBC_Stat1 = comboDonnees(this, "DBC_Stat1");
    DBC_Stat2 = comboDonnees(this, "DBC_Stat2");
    DBC_Stat3 = comboDonnees(this, "DBC_Stat3");
    g->addWidget(CTL_Stat1, r, 0);
    g->addWidget(DBC_Stat1, r, 1);
    g->addWidget(CTL_Stat2, r, 2);
    g->addWidget(DBC_Stat2, r++, 3);
    g->addWidget(CTL_Stat3, r, 0);
    g->addWidget(DBC_Stat3, r++, 1);

    CTX_Codart = boite(this, "CTX_Codart", 20);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Article")), r, 0);
    g->addWidget(CTX_Codart, r, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("(complet ou non)")), r++, 2);

    CTL_AFS_USER1 = legende("CTL_AFS_USER1");
    CTL_AFS_USER2 = legende("CTL_AFS_USER2");
    CTX_AFS_USER1 = boite(this, "CTX_AFS_USER1");
    CTX_AFS_USER2 = boite(this, "CTX_AFS_USER2");
    g->addWidget(CTL_AFS_USER1, r, 0);
    g->addWidget(CTX_AFS_USER1, r, 1);
    g->addWidget(CTL_AFS_USER2, r, 2);
    g->addWidget(CTX_AFS_USER2, r++, 3);

    BXC_TypTrav = named<forms::ComboBox>(this, QStringLiteral("BXC_TypTrav"));
    BXC_TypTrav->setEditable(true);
    CTX_STYPTRAV = boite(this, "CTX_STYPTRAV", 3);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Type de travaux")), r, 0);
    g->addWidget(BXC_TypTrav, r, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Sous type")), r, 2);
    g->addWidget(CTX_STYPTRAV, r++, 3);

    CTL_Site = etiquette(this, "CTL_Site", QStringLiteral("Site"));
    DBC_SITE = comboDonnees(this, "DBC_SITE");
    DBC_SITE->setEditColumn(1);
    CTX_CM = boite(this, "CTX_CM", 15);
    g->addWidget(CTL_Site, r, 0);
    g->addWidget(DBC_SITE, r, 1);
    g->addWidget(etiquette(this, nullptr, QStringLiteral("Contremarque")), r, 2);
    g->addWidget(CTX_CM, r++, 3);

    CTL_AFF_USER1 = legende("CTL_AFF_USER1");
    CTL_AFF_USER2 = legende("CTL_AFF_USER2");
    CTX_AFF_USER1 = boite(this, "CTX_AFF_USER1");
    CTX_AFF_USER2 = boite(this, "CTX_AFF_USER2");
    g->addWidget(CTL_AFF_USER1, r, 0);
    g->addWidget(CTX_AFF_USER1, r, 1);
    g->addWidget(CTL_AFF_USER2, r, 2);
    g->addWidget(CTX_AFF_USER2, r++, 3);

    CTL_Seq = etiquette(this, "CTL_Seq", QStringLiteral("Séquence"));
    BXC_SEQ = named<forms::ComboBox>(this, QStringLiteral("BXC_SEQ"));
    g->addWidget(CTL_Seq, r, 0);
    g->addWidget(BXC_SEQ, r++, 1);
    CTL_Seq->hide();
    BXC_SEQ->hide();
    g->setRowStretch(r, 1);

    CTX_CATEG = boite(this, "CTX_CATEG", 5);
    CTX_CAL = boite(this, "CTX_CAL", 10);
    CTX_TYPTRAV = boite(this, "CTX_TYPTRAV", 3);
    for (forms::TextBox *t : {CTX_CATEG, CTX_CAL, CTX_TYPTRAV}) {
        t->hide();
        t->setFocusPolicy(Qt::NoFocus);
    }

    // The results, on the right.
    auto *droite = new QVBoxLayout;
    corps->addLayout(droite, 2);
    const auto titreCadre = [this, droite](forms::CheckBox **coche, const char *name, const QString &titre) {
        auto *ligne = new QHBoxLayout;
        *coche = named<forms::CheckBox>(this, QString::fromLatin1(name));
        (*coche)->setChecked(true);
        auto *l = new QLabel(titre, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        ligne->addWidget(*coche);
        ligne->addWidget(l);
        ligne->addStretch();
        droite->addLayout(ligne);
    };
    const auto cadre = [this, droite](const char *name) {
        auto *f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::StyledPanel);
        droite->addWidget(f);
        return new QGridLayout(f);
    };
    titreCadre(&CHK_PROD, "CHK_PROD", QStringLiteral("VENTES PRODUITS"));
    QGridLayout *grilleStd = cadre("Frm_affich_STD");
    Frm_affich_STD = static_cast<QFrame *>(grilleStd->parentWidget());
    CTL_CumSTD = etiquette(Frm_affich_STD, "CTL_CumSTD", QStringLiteral("Ventes sur affaires"));
    CTX_CumSTD = resultat(Frm_affich_STD, "CTX_CumSTD");
    CTL_MargeSTD = etiquette(Frm_affich_STD, "CTL_MargeSTD", QStringLiteral("Marge"));
    CTX_MargeSTD = resultat(Frm_affich_STD, "CTX_MargeSTD");
    CTL_CumNego = etiquette(Frm_affich_STD, "CTL_CumNego", QStringLiteral("Facturation directe"));
    CTX_CumNEGO = resultat(Frm_affich_STD, "CTX_CumNEGO");
    CTL_MargeDirect = etiquette(Frm_affich_STD, "CTL_MargeDirect", QStringLiteral("Marge"));
    CTX_MargeDirect = resultat(Frm_affich_STD, "CTX_MargeDirect");
    CTX_TOT_PROD = resultat(Frm_affich_STD, "CTX_TOT_PROD");
    CTX_MargeTOT = resultat(Frm_affich_STD, "CTX_MargeTOT");
    grilleStd->addWidget(CTL_CumSTD, 0, 0);
    grilleStd->addWidget(CTX_CumSTD, 0, 1);
    grilleStd->addWidget(CTL_MargeSTD, 0, 2);
    grilleStd->addWidget(CTX_MargeSTD, 0, 3);
    grilleStd->addWidget(CTL_CumNego, 1, 0);
    grilleStd->addWidget(CTX_CumNEGO, 1, 1);
    grilleStd->addWidget(CTL_MargeDirect, 1, 2);
    grilleStd->addWidget(CTX_MargeDirect, 1, 3);
    grilleStd->addWidget(etiquette(Frm_affich_STD, nullptr, QStringLiteral("Total produits")), 2, 0);
    grilleStd->addWidget(CTX_TOT_PROD, 2, 1);
    grilleStd->addWidget(etiquette(Frm_affich_STD, nullptr, QStringLiteral("Marge")), 2, 2);
    grilleStd->addWidget(CTX_MargeTOT, 2, 3);

    titreCadre(&CHK_SM, "CHK_SM", QStringLiteral("FABRICATIONS SUR-MESURE"));
    QGridLayout *sm = cadre("Frm_affich_SM");
    Frm_affich_SM = static_cast<QFrame *>(sm->parentWidget());
    CTX_CumNEUF = resultat(Frm_affich_SM, "CTX_CumNEUF");
    CTX_CumREPA = resultat(Frm_affich_SM, "CTX_CumREPA");
    CTX_TOT_SM = resultat(Frm_affich_SM, "CTX_TOT_SM");
    sm->addWidget(etiquette(Frm_affich_SM, nullptr, QStringLiteral("Constructions neuves")), 0, 0);
    sm->addWidget(CTX_CumNEUF, 0, 1);
    sm->addWidget(etiquette(Frm_affich_SM, nullptr, QStringLiteral("Réparations")), 1, 0);
    sm->addWidget(CTX_CumREPA, 1, 1);
    sm->addWidget(etiquette(Frm_affich_SM, nullptr, QStringLiteral("Total sur mesure")), 2, 0);
    sm->addWidget(CTX_TOT_SM, 2, 1);

    auto *totaux = new QGridLayout;
    CTX_TOTAL = resultat(this, "CTX_TOTAL");
    CTX_NBR = resultat(this, "CTX_NBR");
    CTL_NBR = etiquette(this, "CTL_NBR", QString());
    totaux->addWidget(etiquette(this, nullptr, QStringLiteral("TOTAL GENERAL")), 0, 0);
    totaux->addWidget(CTX_TOTAL, 0, 1);
    totaux->addWidget(CTX_NBR, 1, 0);
    totaux->addWidget(CTL_NBR, 1, 1);
    droite->addLayout(totaux);
    droite->addStretch();

    // Tab order: the criteria as listed, then the buttons.
    QWidget *ordre[] = {CTX_DATDEB,    CTX_DATFIN,      CTX_CODCLI,      BXC_Categ,       CTX_LIBCATEG,
                        CTX_CODPL,     CTX_CODPF,       CTX_CLI_USER1,   CTX_CLI_USER2,   BXC_Cal,
                        DBC_Stat1,     DBC_Stat2,       DBC_Stat3,       CTX_Codart,      CTX_AFS_USER1,
                        CTX_AFS_USER2, BXC_TypTrav,     CTX_STYPTRAV,    DBC_SITE,        CTX_CM,
                        CTX_AFF_USER1, CTX_AFF_USER2,   BXC_SEQ,         CHK_PROD,        CHK_SM,
                        Cmd_Ok,        Cmd_Imprimer[0], Cmd_Imprimer[1], Cmd_Imprimer[2], Cmd_Quitter,
                        Chk_CliOrig};
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);

    // Every criterion changed empties the results: they never stand beside other criteria.
    for (forms::TextBox *t :
         {CTX_DATDEB, CTX_DATFIN, CTX_CODCLI, CTX_LIBCATEG, CTX_CODPL, CTX_CODPF, CTX_CLI_USER1,
          CTX_CLI_USER2, CTX_Codart, CTX_AFS_USER1, CTX_AFS_USER2, CTX_STYPTRAV, CTX_CM, CTX_AFF_USER1,
          CTX_AFF_USER2, CTX_CAL, CTX_TYPTRAV, CTX_CATEG})
        connect(t, &QLineEdit::textChanged, this, &FCHIFFAFF::Effacer_Resultats);
    for (QComboBox *c : std::initializer_list<QComboBox *>{BXC_Categ, BXC_Cal, BXC_TypTrav, BXC_SEQ,
                                                           DBC_Stat1, DBC_Stat2, DBC_Stat3, DBC_SITE})
        connect(c, &QComboBox::currentTextChanged, this, &FCHIFFAFF::Effacer_Resultats);
    for (forms::CheckBox *c : {CHK_PROD, CHK_SM, Chk_CliOrig})
        connect(c, &QCheckBox::toggled, this, &FCHIFFAFF::Effacer_Resultats);
    // A customer code or a category text typed excludes the category chosen.
    for (forms::TextBox *t : {CTX_CODCLI, CTX_LIBCATEG})
        connect(t, &QLineEdit::textEdited, this, [this](const QString &texte) {
            if (texte.isEmpty())
                return;
            BXC_Categ->setCurrentIndex(-1);
            BXC_Categ->setEditText(QString());
            CTX_CATEG->clear();
        });

    connect(Cmd_Ok, &QPushButton::clicked, this, &FCHIFFAFF::Cmd_Ok_Click);
    for (int i = 0; i < 3; ++i)
        connect(Cmd_Imprimer[i], &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FCHIFFAFF::Cmd_Quitter_Click);
    connect(CMD_PLUS1AN, &QPushButton::clicked, this, &FCHIFFAFF::CMD_PLUS1AN_Click);
    connect(Cmd_Cal_Deb, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(CTX_DATDEB); });
    connect(Cmd_Cal_Fin, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(CTX_DATFIN); });

    for (QWidget *w : {static_cast<QWidget *>(CTX_DATDEB), static_cast<QWidget *>(CTX_DATFIN),
                       static_cast<QWidget *>(BXC_Categ), static_cast<QWidget *>(BXC_Cal),
                       static_cast<QWidget *>(BXC_TypTrav), static_cast<QWidget *>(DBC_Stat1),
                       static_cast<QWidget *>(DBC_Stat2), static_cast<QWidget *>(DBC_Stat3),
                       static_cast<QWidget *>(DBC_SITE)})
        w->installEventFilter(this);
    for (QLineEdit *t : findChildren<QLineEdit *>())
        if (!t->isReadOnly())
            ui::installSelectOnEntry(t);
}

void FCHIFFAFF::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        m_premiereActivation = true;
        if (c.ParamG_SeqFac2 != 0) {
            BXC_SEQ->addItems({QStringLiteral("1"), QStringLiteral("2")});
            if (c.ParamG_SeqFac3 != 0)
                BXC_SEQ->addItem(QStringLiteral("3"));
            BXC_SEQ->setCurrentIndex(-1);
            CTL_Seq->show();
            BXC_SEQ->show();
        }
        reference::init_combo(BXC_Categ, c.Tab_TCAT_Libelle);
        reference::init_combo(BXC_TypTrav, c.Tab_TTYP_LIBELLE);
        reference::init_combo(BXC_Cal, c.Tab_TCAL_NOM);
        for (QComboBox *b : {BXC_Categ, BXC_TypTrav, BXC_Cal}) {
            b->setCurrentIndex(-1);
            b->setEditText(QString());
        }
        const std::pair<const QString *, std::pair<forms::TextBox *, forms::TextBox *>> champs[] = {
            {&c.ParamG_CLIUSER1, {CTL_CLI_USER1, CTX_CLI_USER1}},
            {&c.ParamG_CLIUSER2, {CTL_CLI_USER2, CTX_CLI_USER2}},
            {&c.ParamG_AFSUSER1_LIB, {CTL_AFS_USER1, CTX_AFS_USER1}},
            {&c.ParamG_AFSUSER2_LIB, {CTL_AFS_USER2, CTX_AFS_USER2}},
            {&c.ParamG_AFFUSER1_LIB, {CTL_AFF_USER1, CTX_AFF_USER1}},
            {&c.ParamG_AFFUSER2_LIB, {CTL_AFF_USER2, CTX_AFF_USER2}}};
        for (const auto &[libelle, boites] : champs) {
            boites.first->setText(*libelle);
            boites.first->setVisible(!libelle->isEmpty());
            boites.second->setVisible(!libelle->isEmpty());
        }
        CTL_Stat1->setText(c.ParamG_LibStat1);
        CTL_Stat2->setText(c.ParamG_LibStat2);
        CTL_Stat3->setText(c.ParamG_LibStat3);
        const std::pair<forms::RecordControl *, forms::MultiColumnCombo *> stats[] = {
            {DBD_Stat1, DBC_Stat1}, {DBD_Stat2, DBC_Stat2}, {DBD_Stat3, DBC_Stat3}};
        for (const auto &[controle, combo] : stats) {
            controle->refresh();
            if (db::Recordset *rs = controle->recordset())
                combo->fill(*rs, {rs->fieldName(0), rs->fieldName(1)});
            combo->setCurrentIndex(-1);
        }
        if (!c.Rep_Stock.isEmpty())
            stock::ouvre_stock();
        if (c.MultiSites && c.Db_Stock) {
            DBD_SITE->setDatabase(c.Db_Stock.get());
            DBD_SITE->setDatabaseName(c.Db_Stock->folder() + c.Db_Stock->fileName());
            DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE order by TSITE_Code"));
            DBD_SITE->refresh();
            if (db::Recordset *rs = DBD_SITE->recordset())
                DBC_SITE->fill(*rs, {QStringLiteral("TSITE_CODE"), QStringLiteral("TSITE_Libelle")});
        } else {
            CTL_Site->hide();
            DBC_SITE->hide();
        }
        DBC_SITE->setCurrentIndex(-1);
        core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_CHIFAFF"));
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        ui::Aspect_Plat(this);
        adjustSize();
        // At the top of the work area, centred on the band.
        ui::Centrer_Sous_Bandeau(this);
        if (const core::MENUVSKR *band = core::bandeau(); band && band->isVisible() && c.Zone_Hauteur > 0)
            move(x(), std::max(desktop::toPixelsY(c.Zone_Top, screen()), band->frameGeometry().bottom() + 1));
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FCHIFFAFF/form_load"), core::currentErrorInfo()));
    }
}

void FCHIFFAFF::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FCHIFFAFF::paintEvent(QPaintEvent *event)
{
    forms::Form::paintEvent(event);
    forms::setScreenPointer(0);
}

void FCHIFFAFF::Form_Activate()
{
    forms::setScreenPointer(0);
    if (m_premiereActivation) {
        m_premiereActivation = false;
        DBC_SITE->setCurrentIndex(-1);
    }
}

bool FCHIFFAFF::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a field for a message, a picker or a combo's own list is no leaving of the field.
    const auto quitte = [event] {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::FocusOut && !m_dechargee && quitte()) {
        if (watched == CTX_DATDEB)
            CTX_DATDEB_LostFocus();
        else if (watched == CTX_DATFIN)
            CTX_DATFIN_LostFocus();
        else if (watched == BXC_Categ || watched == BXC_Cal || watched == BXC_TypTrav)
            BXC_LostFocus(static_cast<forms::ComboBox *>(watched));
    } else if (event->type() == QEvent::KeyPress) {
        auto *combo = qobject_cast<forms::MultiColumnCombo *>(watched);
        if (combo && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            combo->setCurrentIndex(-1);
            return true;
        }
    }
    return forms::Form::eventFilter(watched, event);
}

bool FCHIFFAFF::CTX_DATDEB_LostFocus()
{
    if (CTX_DATDEB->text().isEmpty())
        return true;
    if (const auto p = Sortie_Date_Debut(CTX_DATDEB->text(), CTX_DATFIN->text())) {
        if (CTX_DATDEB->text() != p->debut)
            CTX_DATDEB->setText(p->debut);
        if (CTX_DATFIN->text() != p->fin)
            CTX_DATFIN->setText(p->fin);
        return true;
    }
    if (!core::ctx().Calendrier_Actif) {
        forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
        CTX_DATDEB->setFocus();
    }
    return false;
}

bool FCHIFFAFF::CTX_DATFIN_LostFocus()
{
    if (CTX_DATFIN->text().isEmpty())
        return true;
    if (const auto d = Date_Ecrite(CTX_DATFIN->text())) {
        if (CTX_DATFIN->text() != *d)
            CTX_DATFIN->setText(*d);
        return true;
    }
    if (!core::ctx().Calendrier_Actif) {
        forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
        CTX_DATFIN->setFocus();
    }
    return false;
}

void FCHIFFAFF::BXC_LostFocus(forms::ComboBox *combo)
{
    const core::Context &c = core::ctx();
    const int rang = rangChoisi(combo);
    const auto code = [rang](const QStringList &codes) {
        return rang >= 0 && rang < codes.size() ? codes.at(rang) : QString();
    };
    if (combo == BXC_Cal)
        CTX_CAL->setText(code(c.Tab_TCAL_CODE));
    else if (combo == BXC_TypTrav)
        CTX_TYPTRAV->setText(code(c.Tab_TTYP_Code));
    else if (rang >= 0) {
        CTX_CATEG->setText(code(c.Tab_TCAT_CODE));
        CTX_CODCLI->clear();
        CTX_LIBCATEG->clear();
    } else {
        CTX_CATEG->clear();
        CTX_LIBCATEG->clear();
    }
}

void FCHIFFAFF::CMD_PLUS1AN_Click()
{
    if (CTX_DATDEB->text().isEmpty()) {
        CTX_DATDEB->setFocus();
        return;
    }
    if (const auto fin = Plus_Un_An(CTX_DATDEB->text())) {
        CTX_DATFIN->setText(*fin);
        CTX_DATFIN->setFocus();
        return;
    }
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte ...")));
    CTX_DATDEB->setFocus();
}

void FCHIFFAFF::Cmd_Cal_Click(forms::TextBox *date)
{
    date->setFocus();
    QApplication::processEvents();
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(date);
}

void FCHIFFAFF::Effacer_Resultats()
{
    for (forms::TextBox *t : {CTX_TOT_SM, CTX_TOT_PROD, CTX_CumREPA, CTX_CumNEUF, CTX_CumNEGO, CTX_CumSTD,
                              CTX_TOTAL, CTX_NBR, CTX_MargeDirect, CTX_MargeSTD, CTX_MargeTOT})
        t->clear();
    CTL_NBR->clear();
}

CriteresCA FCHIFFAFF::criteres() const
{
    CriteresCA k;
    k.debut = forms::parseDate(CTX_DATDEB->text());
    k.fin = forms::parseDate(CTX_DATFIN->text());
    k.codart = CTX_Codart->text();
    k.codcli = CTX_CODCLI->text();
    k.codpl = CTX_CODPL->text();
    k.codpf = CTX_CODPF->text();
    k.categ = CTX_CATEG->text();
    k.libCateg = CTX_LIBCATEG->text();
    // A hidden user field is no criterion.
    const auto visible = [](const forms::TextBox *t) { return t->isHidden() ? QString() : t->text(); };
    k.cliUser1 = visible(CTX_CLI_USER1);
    k.cliUser2 = visible(CTX_CLI_USER2);
    k.libTypTrav = BXC_TypTrav->currentText();
    k.typTrav = CTX_TYPTRAV->text();
    k.sTypTrav = CTX_STYPTRAV->text();
    k.cm = CTX_CM->text();
    k.cal = CTX_CAL->text();
    k.affUser1 = visible(CTX_AFF_USER1);
    k.affUser2 = visible(CTX_AFF_USER2);
    k.afsUser1 = visible(CTX_AFS_USER1);
    k.afsUser2 = visible(CTX_AFS_USER2);
    k.stat1 = codeChoisi(DBC_Stat1);
    k.stat2 = codeChoisi(DBC_Stat2);
    k.stat3 = codeChoisi(DBC_Stat3);
    if (!DBC_SITE->isHidden())
        k.site = codeChoisi(DBC_SITE);
    if (!BXC_SEQ->isHidden())
        k.sequence = BXC_SEQ->currentText();
    k.prod = CHK_PROD->isChecked();
    k.sm = CHK_SM->isChecked();
    k.cliOrig = Chk_CliOrig->isChecked();
    return k;
}

void FCHIFFAFF::Cmd_Ok_Click()
{
    // The dates are read as they are left, also when the button is pressed from a date field.
    if (!CTX_DATDEB_LostFocus() || !CTX_DATFIN_LostFocus())
        return;
    Effacer_Resultats();
    forms::setScreenPointer(11);
    traiter_CA();
    forms::setScreenPointer(0);
}

void FCHIFFAFF::traiter_CA()
{
    core::Context &c = core::ctx();
    Texte_Criteres.clear();
    const CriteresCA k = criteres();
    try {
        const ResultatCA r =
            reports::traiter_CA(*c.Db_Appli, *c.Db_Loc, k, invoicing::ParametresNumFact::duContexte());
        afficher(r);
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FCHIFFAFF/traiter_CA"), core::currentErrorInfo()));
    }
}

void FCHIFFAFF::afficher(const ResultatCA &r)
{
    const VisibiliteCA &v = r.visibilite;
    for (QWidget *w : {static_cast<QWidget *>(CTX_CumNEGO), static_cast<QWidget *>(CTX_MargeDirect),
                       static_cast<QWidget *>(CTL_CumNego), static_cast<QWidget *>(CTL_MargeDirect)})
        w->setVisible(v.nego);
    for (QWidget *w : {static_cast<QWidget *>(CTX_CumSTD), static_cast<QWidget *>(CTX_MargeSTD),
                       static_cast<QWidget *>(CTL_CumSTD), static_cast<QWidget *>(CTL_MargeSTD)})
        w->setVisible(v.ventesStd);
    Frm_affich_SM->setVisible(v.frmSm);
    Frm_affich_STD->setVisible(v.frmStd);

    switch (r.issue) {
    case ResultatCA::Issue::AucuneLigne:
        forms::setScreenPointer(0);
        forms::messageBox(core::TRAD(QStringLiteral("Aucune ligne de facture trouvée durant cette période")));
        return;
    case ResultatCA::Issue::AucuneFacture:
        forms::setScreenPointer(0);
        forms::messageBox(core::TRAD(QStringLiteral("Aucune facture trouvée durant cette période.")));
        CTL_NBR->setText(core::TRAD(r.CTL_NBR));
        CTX_NBR->setText(r.CTX_NBR);
        return;
    case ResultatCA::Issue::ClientAbsent:
        forms::setScreenPointer(0);
        forms::messageBox(core::TRAD(QStringLiteral("Erreur, le client <")) + r.clientAbsent +
                          core::TRAD(QStringLiteral("> n'existe plus.  Traitement interrompu")));
        return;
    case ResultatCA::Issue::Fait:
        break;
    }
    const std::pair<forms::TextBox *, const QString *> boites[] = {{CTX_CumSTD, &r.CTX_CumSTD},
                                                                   {CTX_MargeSTD, &r.CTX_MargeSTD},
                                                                   {CTX_CumNEGO, &r.CTX_CumNEGO},
                                                                   {CTX_MargeDirect, &r.CTX_MargeDirect},
                                                                   {CTX_TOT_PROD, &r.CTX_TOT_PROD},
                                                                   {CTX_MargeTOT, &r.CTX_MargeTOT},
                                                                   {CTX_CumNEUF, &r.CTX_CumNEUF},
                                                                   {CTX_CumREPA, &r.CTX_CumREPA},
                                                                   {CTX_TOT_SM, &r.CTX_TOT_SM},
                                                                   {CTX_TOTAL, &r.CTX_TOTAL},
                                                                   {CTX_NBR, &r.CTX_NBR}};
    for (const auto &[boite, texte] : boites)
        boite->setText(*texte);
    CTL_NBR->setText(core::TRAD(r.CTL_NBR));
}

QString FCHIFFAFF::texteCriteres() const
{
    const core::Context &c = core::ctx();
    ElementsCriteres e;
    e.codart = CTX_Codart->text();
    e.debut = CTX_DATDEB->text();
    e.fin = CTX_DATFIN->text();
    e.codcli = CTX_CODCLI->text();
    e.categorie = BXC_Categ->currentText();
    if (!DBC_SITE->isHidden())
        e.site = DBC_SITE->currentText();
    const QString *libelles[] = {&c.ParamG_LibStat1, &c.ParamG_LibStat2, &c.ParamG_LibStat3};
    const forms::MultiColumnCombo *stats[] = {DBC_Stat1, DBC_Stat2, DBC_Stat3};
    for (int i = 0; i < 3; ++i) {
        e.libStat[i] = *libelles[i];
        e.stat[i] = codeChoisi(stats[i]);
    }
    e.typTrav = BXC_TypTrav->currentText();
    e.commercial = BXC_Cal->currentText();
    e.codpl = CTX_CODPL->text();
    e.codpf = CTX_CODPF->text();
    e.cm = CTX_CM->text();
    const std::pair<forms::TextBox *, forms::TextBox *> champs[] = {
        {CTL_CLI_USER1, CTX_CLI_USER1}, {CTL_CLI_USER2, CTX_CLI_USER2}, {CTL_AFF_USER1, CTX_AFF_USER1},
        {CTL_AFF_USER2, CTX_AFF_USER2}, {CTL_AFS_USER1, CTX_AFS_USER1}, {CTL_AFS_USER2, CTX_AFS_USER2}};
    for (const auto &[titre, valeur] : champs)
        if (!valeur->isHidden())
            e.champsUtilisateur.append({titre->text(), valeur->text()});
    return reports::Texte_Criteres(e);
}

void FCHIFFAFF::Cmd_Imprimer_Click(int index)
{
    if (CTX_TOTAL->text().isEmpty()) {
        Cmd_Ok->setFocus();
        return;
    }
    try {
        Texte_Criteres = texteCriteres();
        const QString fichier =
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPCHAFF"));
        if (fichier.isEmpty())
            return;
        requeteChiffreAffaires(fichier, Texte_Criteres, index);
        office::Afficher_F_RPT(this);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. cmd_imprimer_click"), core::currentErrorInfo()));
    }
}

void FCHIFFAFF::Cmd_Quitter_Click()
{
    close();
}

void FCHIFFAFF::closeEvent(QCloseEvent *event)
{
    if (!m_dechargee) {
        m_dechargee = true;
        try {
            ui::Liberer_Combos(this);
        } catch (const std::exception &) {
            core::showTrap(
                core::trapText(QStringLiteral("Proc. FCHIFFAFF/form_unload"), core::currentErrorInfo()));
        }
    }
    event->accept();
}

void ouvrirFCHIFFAFF()
{
    auto *window = new FCHIFFAFF;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load();
    window->show();
}

} // namespace reports
