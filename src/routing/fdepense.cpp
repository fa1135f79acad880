#include "routing/fdepense.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/macros.h"
#include "office/rpt_rapport.h"
#include "ui/documents.h"
#include "ui/menulighting.h"
#include "ui/valuehelpers.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

namespace routing {

namespace {

const QString kProjetCommandes = QStringLiteral("ZURK-CMDES");

QString montant(double v)
{
    return forms::numberText(v, 2, forms::decimalMark());
}

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Runs one step of a frame; a failure shows the window's trap of `procedure`.
template <typename F> bool piege(const char *procedure, F f)
{
    try {
        f();
        return true;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FDEPENSE/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
        return false;
    }
}

forms::SpreadGrid *grille(QWidget *parent, const char *name, const QStringList &titres)
{
    auto *g = named<forms::SpreadGrid>(parent, QString::fromLatin1(name));
    g->setMaxCols(int(titres.size()));
    g->setMaxRows(0);
    for (int c = 1; c <= titres.size(); ++c) {
        g->setHeaderText(c, titres.at(c - 1));
        g->setColumnLocked(c, true);
    }
    return g;
}

void ajouterLigne(forms::SpreadGrid *g, const QStringList &cellules)
{
    const int r = g->maxRows() + 1;
    g->setMaxRows(r);
    for (int c = 1; c <= cellules.size(); ++c)
        g->setCellText(r, c, cellules.at(c - 1));
}

} // namespace

FDEPENSE::FDEPENSE(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FDEPENSE"));
    setWindowTitle(QStringLiteral("VOLSKAR: Détail des dépenses"));
    auto *layout = new QVBoxLayout(this);

    auto box = [this](const char *name) { return named<forms::TextBox>(this, QString::fromLatin1(name)); };
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // A frame: its grid, then its actual total, forecast and quote boxes under "Prévu".
    auto frame = [&](QGroupBox *&g, const char *name, const QString &titre, forms::SpreadGrid *grid, QLabel *inactif,
                     const QList<QList<QWidget *>> &lignes) {
        g = new QGroupBox(titre, this);
        g->setObjectName(QString::fromLatin1(name));
        grid->setParent(g);
        inactif->setParent(g);
        inactif->hide();
        auto *v = new QGridLayout(g);
        v->addWidget(grid, 0, 0, 1, 4);
        v->addWidget(inactif, 0, 0, 1, 4);
        v->addWidget(new QLabel(QStringLiteral("Prévu"), g), 1, 2, 1, 2);
        v->addWidget(new QLabel(QStringLiteral("Affaire"), g), 2, 2);
        v->addWidget(new QLabel(QStringLiteral("Devis"), g), 2, 3);
        int r = 3;
        for (const QList<QWidget *> &l : lignes) {
            for (int c = 0; c < l.size(); ++c)
                if (l.at(c)) {
                    l.at(c)->setParent(g);
                    v->addWidget(l.at(c), r, c);
                }
            ++r;
        }
        grid->installEventFilter(this);
        layout->addWidget(g, 1);
    };

    DBG_MAG = grille(this, "DBG_MAG", {"Code article", "Libellé", "Qté", "Prix unit. moyen", "Montant"});
    DBG_FOU = grille(this, "DBG_FOU", {"N° cde", "Ref.produit", "Désignation", "Qté", "Prix Unit.", "% rem.",
                                        "QtéLivr", "Fournisseur", "L"});
    DBG_MDO = grille(this, "DBG_MDO", {"Date", "Section", "Nbr heures", "Cout hor."});
    CTX_TOTMAGF = box("CTX_TOTMAGF");
    CTX_TOTMAGFPrev = box("CTX_TOTMAGFPrev");
    CTX_TOTMagDev = box("CTX_TOTMagDev");
    CTX_TOTFOUF = box("CTX_TOTFOUF");
    CTX_TOTFOUFprev = box("CTX_TOTFOUFprev");
    CTX_TOTFouDev = box("CTX_TOTFouDev");
    CTX_TotMDOF = box("CTX_TotMDOF");
    CTX_TotMDOH = box("CTX_TotMDOH");
    CTX_TotMDOFprev = box("CTX_TotMDOFprev");
    CTX_TotMDOHprev = box("CTX_TotMDOHprev");
    CTX_TOTMoDev = box("CTX_TOTMoDev");
    CTX_TOTGEN = box("CTX_TOTGEN");
    for (forms::TextBox *b : {CTX_TOTMAGF, CTX_TOTMAGFPrev, CTX_TOTMagDev, CTX_TOTFOUF, CTX_TOTFOUFprev, CTX_TOTFouDev,
                              CTX_TotMDOF, CTX_TotMDOH, CTX_TotMDOFprev, CTX_TotMDOHprev, CTX_TOTMoDev, CTX_TOTGEN}) {
        b->setText(QStringLiteral("0,00"));
        b->setReadOnly(true);
    }
    CTL_TotMAG = label("CTL_TotMAG", QStringLiteral("Valeur magasin"));
    CTL_TotFOU = label("CTL_TotFOU", QStringLiteral("Valeur fournitures"));
    CTL_TOTmdoF = label("CTL_TOTmdoF", QStringLiteral("Valeur main d'oeuvre"));
    CTL_TOTmdoH = label("CTL_TOTmdoH", QStringLiteral("Total en Heures:"));
    CTL_MAG = label("CTL_MAG", QStringLiteral("INACTIF"));
    CTL_FOU = label("CTL_FOU", QStringLiteral("INACTIF"));
    CTL_MDO = label("CTL_MDO", QStringLiteral("INACTIF"));
    Chk_LignesAZero = new QCheckBox(QStringLiteral("Voir les lignes à 0"), this);
    Chk_LignesAZero->setObjectName(QStringLiteral("Chk_LignesAZero"));
    Chk_Detail_MO = new QCheckBox(QStringLiteral("&Détail par dates"), this);
    Chk_Detail_MO->setObjectName(QStringLiteral("Chk_Detail_MO"));
    CHK_SEPARE = new QCheckBox(QStringLiteral("Pages séparées"), this);
    CHK_SEPARE->setObjectName(QStringLiteral("CHK_SEPARE"));

    frame(FRM2_MAG, "FRM2_MAG", QStringLiteral("Magasin"), DBG_MAG, CTL_MAG,
          {{CTL_TotMAG, CTX_TOTMAGF, CTX_TOTMAGFPrev, CTX_TOTMagDev}});
    frame(FRM2_FOU, "FRM2_FOU", QStringLiteral("Fournitures spéciales    (Détail ligne par double click)"), DBG_FOU,
          CTL_FOU, {{CTL_TotFOU, CTX_TOTFOUF, CTX_TOTFOUFprev, CTX_TOTFouDev}, {Chk_LignesAZero}});
    frame(FRM2_HEU, "FRM2_HEU", QStringLiteral("Main d'oeuvre"), DBG_MDO, CTL_MDO,
          {{CTL_TOTmdoF, CTX_TotMDOF, CTX_TotMDOFprev, CTX_TOTMoDev},
           {CTL_TOTmdoH, CTX_TotMDOH, CTX_TotMDOHprev, nullptr},
           {Chk_Detail_MO}});

    auto *bas = new QHBoxLayout;
    bas->addWidget(new QLabel(QStringLiteral("Valeur totale"), this));
    bas->addWidget(CTX_TOTGEN);
    bas->addWidget(CHK_SEPARE);
    bas->addStretch();
    Cmd_Imprimer[0] = forms::namedButton(this, "Cmd_Imprimer_0", QStringLiteral("&Aperçu"));
    Cmd_Imprimer[1] = forms::namedButton(this, "Cmd_Imprimer_1", QStringLiteral("&Impr"),
                                         QStringLiteral("Impression par défaut"));
    Cmd_Imprimer[2] = forms::namedButton(this, "Cmd_Imprimer_2", QStringLiteral("I&mpr/chx"),
                                         QStringLiteral("Impression avec choix"));
    for (int i = 0; i < 3; ++i) {
        bas->addWidget(Cmd_Imprimer[i]);
        connect(Cmd_Imprimer[i], &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    }
    forms::PictureBox *macro = office::creerBoiteMacro(this);
    bas->addWidget(macro);
    TLB_MACRO = macro->findChild<QWidget *>(QStringLiteral("TLB_MACRO"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"));
    bas->addWidget(Cmd_Quitter);
    layout->addLayout(bas);

    // The receptions of one order line, over the other controls while shown.
    Frm_DetCmde = named<forms::PictureBox>(this, QStringLiteral("Frm_DetCmde"));
    {
        auto *g = new QGridLayout(Frm_DetCmde);
        auto champ = [&](forms::TextBox *&b, const char *name, const QString &titre, int r, int c) {
            b = named<forms::TextBox>(Frm_DetCmde, QString::fromLatin1(name));
            b->setReadOnly(true);
            g->addWidget(new QLabel(titre, Frm_DetCmde), r, c);
            g->addWidget(b, r, c + 1);
        };
        champ(CTX_NumCmde, "CTX_NumCmde", QStringLiteral("Commande"), 0, 0);
        champ(CTX_DatCmde, "CTX_DatCmde", QStringLiteral("Passée le"), 0, 2);
        champ(CTX_INITOPER, "CTX_INITOPER", QStringLiteral("par"), 0, 4);
        champ(CTX_CodFourn, "CTX_CodFourn", QStringLiteral("Fournisseur"), 1, 0);
        champ(CTX_RefFourn, "CTX_RefFourn", QStringLiteral("Référence"), 1, 2);
        champ(CTX_Qte, "CTX_Qte", QStringLiteral("Quantité commandée"), 2, 0);
        champ(CTX_PrixUnit, "CTX_PrixUnit", QStringLiteral("Prix unitaire"), 2, 2);
        champ(CTX_DatLivrSouh, "CTX_DatLivrSouh", QStringLiteral("Livraison attendue le"), 2, 4);
        DBG_DETCMDE = grille(Frm_DetCmde, "DBG_DETCMDE", {"N° de BL (ou id lot)", "Date", "Quantité", "Facture"});
        g->addWidget(DBG_DETCMDE, 3, 0, 1, 6);
        Cmd_Images = forms::namedButton(Frm_DetCmde, "Cmd_Images", QStringLiteral("&Doc. liés"),
                                        QStringLiteral("Images liées à l'affaire"));
        Cmd_CloseDetCmde = forms::namedButton(Frm_DetCmde, "Cmd_CloseDetCmde", QStringLiteral("&Fermer"),
                                              QStringLiteral("Fermer la fenêtre"));
        g->addWidget(Cmd_Images, 4, 4);
        g->addWidget(Cmd_CloseDetCmde, 4, 5);
    }
    Frm_DetCmde->hide();

    connect(Chk_LignesAZero, &QCheckBox::clicked, this, [this] { init_fou(); });
    connect(Chk_Detail_MO, &QCheckBox::clicked, this, [this] { init_mdo(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, &QWidget::close);
    connect(Cmd_CloseDetCmde, &QPushButton::clicked, this, &FDEPENSE::Cmd_CloseDetCmde_Click);
    connect(Cmd_Images, &QPushButton::clicked, this, &FDEPENSE::Cmd_Images_Click);
    connect(DBG_FOU, &forms::GridBase::cellDoubleClicked, this, [this] { DBG_FOU_DblClick(); });
}

FDEPENSE::~FDEPENSE() = default;

void FDEPENSE::Form_Load()
{
    core::Context &c = core::ctx();
    m_numAff = c.Appel_NumAff.trimmed();
    m_qteAff = c.Appel_QteAff;
    piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        auto rs = c.Db_Appli->openRecordset(
            QStringLiteral("SELECT TAFF_MtDevMAG, TAFF_MtDevFOU, TAFF_MtDevMO FROM TAFF WHERE TAFF_NUMAFF = ?"),
            {m_numAff}, db::OpenMode::ReadOnly);
        m_trouve = !rs->eof();
        if (m_trouve) {
            m_devMag = rs->toDouble(QStringLiteral("TAFF_MtDevMAG"));
            m_devFou = rs->toDouble(QStringLiteral("TAFF_MtDevFOU"));
            m_devMO = rs->toDouble(QStringLiteral("TAFF_MtDevMO"));
        }
        core::Trad_Form(this);
        setWindowTitle(QStringLiteral("Détail des dépenses pour l'affaire [") + m_numAff + QLatin1Char(']')
                       + QString(31, QLatin1Char(' ')) + c.Rep_Donnees);
        // The profile's rights, once, as every window of the job applies them at its load: the
        // job item's level (its caption then marked read-only) and the field rights.
        core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIAFF"));
        Frm_DetCmde->lower();
    });
}

void FDEPENSE::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FDEPENSE::Form_Activate()
{
    if (!m_trouve) {
        // No job of that number: the window closes without a word.
        QApplication::restoreOverrideCursor();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (m_impression)
        return;
    core::Context &c = core::ctx();
    piege("form_activate", [&] {
        if (m_premiere) {
            auto absent = [](QLabel *total, forms::TextBox *box, forms::SpreadGrid *g, QLabel *inactif) {
                total->hide();
                box->hide();
                box->setText(QStringLiteral("0"));
                g->hide();
                inactif->show();
            };
            if (!c.Rep_Planning.isEmpty())
                init_mdo();
            else {
                absent(CTL_TOTmdoF, CTX_TotMDOF, DBG_MDO, CTL_MDO);
                CTL_TOTmdoH->hide();
                CTX_TotMDOH->hide();
                CTX_TotMDOH->setText(QStringLiteral("0"));
            }
            if (!c.Rep_Achats.isEmpty())
                init_fou();
            else
                absent(CTL_TotFOU, CTX_TOTFOUF, DBG_FOU, CTL_FOU);
            if (!c.Rep_Stock.isEmpty())
                init_mag();
            else
                absent(CTL_TotMAG, CTX_TOTMAGF, DBG_MAG, CTL_MAG);
        }
        CTX_TOTGEN->setText(montant(ui::Val_Decimal(CTX_TOTMAGF->text()) + ui::Val_Decimal(CTX_TOTFOUF->text())
                                    + ui::Val_Decimal(CTX_TotMDOF->text())));
        m_premiere = false;
        QApplication::restoreOverrideCursor();
    });
}

void FDEPENSE::init_mag()
{
    core::Context &c = core::ctx();
    DBG_MAG->setMaxRows(0);
    piege("init_mag", [&] {
        m_mag = lignesMagasin(*c.Db_Stock, m_numAff);
        double total = 0;
        for (const LigneMag &l : m_mag) {
            ajouterLigne(DBG_MAG, {l.codArt, l.libArt, forms::numberText(l.qte, c.Stock_NBRDEC, forms::decimalMark()),
                                   montant(l.prixMoyen()), montant(l.montant)});
            total += l.montant;
        }
        CTX_TOTMAGF->setText(montant(total));
        CTX_TOTMAGFPrev->setText(montant(prevuMagasin(*c.Db_Appli, *c.Db_Stock, m_numAff, m_qteAff)));
        CTX_TOTMagDev->setText(montant(m_devMag));
    });
}

void FDEPENSE::init_fou()
{
    core::Context &c = core::ctx();
    DBG_FOU->setMaxRows(0);
    piege("init_fou", [&] {
        m_fou = lignesFournitures(*c.Db_Achats, m_numAff, Chk_LignesAZero->isChecked());
        for (const LigneFou &l : m_fou)
            ajouterLigne(DBG_FOU, {l.numCmde, l.refFourn, l.libArt,
                                   forms::numberText(l.qte, c.Stock_NBRDEC, forms::decimalMark()),
                                   montant(l.prixAffiche(c.ParamG_CoefFRGAff)), forms::numberText(l.pcRemise),
                                   forms::numberText(l.qteLivr), l.codFourn,
                                   l.livre() ? QStringLiteral("1") : QString()});
        CTX_TOTFOUF->setText(montant(totalFournitures(m_fou, c.ParamG_CoefFRGAff)));
    });
    piege("init_fou", [&] { CTX_TOTFOUFprev->setText(montant(prevuFournitures(*c.Db_Appli, m_numAff, m_qteAff))); });
    CTX_TOTFouDev->setText(montant(m_devFou));
}

void FDEPENSE::init_mdo()
{
    core::Context &c = core::ctx();
    const bool parDates = Chk_Detail_MO->isChecked();
    DBG_MDO->setColHidden(1, !parDates);
    DBG_MDO->setMaxRows(0);
    piege("init_mdo", [&] {
        m_mdo = lignesMdo(*c.Db_Planning, m_numAff, parDates);
        for (const LigneMdo &l : m_mdo)
            ajouterLigne(DBG_MDO, {date(l.date), l.libSec, montant(l.heures), montant(l.cout)});
        const Totaux t = totalMdo(m_mdo);
        CTX_TotMDOH->setText(montant(t.heures));
        CTX_TotMDOF->setText(montant(t.montant));
        const Totaux p = prevuMdo(*c.Db_Appli, *c.Db_Planning, m_numAff, m_qteAff);
        CTX_TotMDOFprev->setText(montant(p.montant));
        CTX_TotMDOHprev->setText(montant(p.heures));
        CTX_TOTMoDev->setText(montant(m_devMO));
    });
}

void FDEPENSE::DBG_FOU_DblClick()
{
    const int r = DBG_FOU->activeRow();
    if (r < 1 || r > m_fou.size())
        return; // no line: nothing to show
    const LigneFou &l = m_fou.at(r - 1);
    core::Context &c = core::ctx();
    CTX_NumCmde->setText(l.numCmde);
    CTX_DatCmde->setText(date(l.datCmde));
    CTX_INITOPER->setText(l.initOper);
    CTX_CodFourn->setText(l.codFourn);
    CTX_RefFourn->setText(l.refFourn);
    CTX_Qte->setText(forms::numberText(l.qte));
    CTX_PrixUnit->setText(forms::numberText(l.prixUnit));
    CTX_DatLivrSouh->setText(date(l.datLivrSouh));
    DBG_DETCMDE->setMaxRows(0);
    piege("dbg_fou_dblclick", [&] {
        for (const Reception &rec : receptions(*c.Db_Achats, l.numCmde, l.refFourn))
            ajouterLigne(DBG_DETCMDE, {rec.bl, date(rec.date), forms::numberText(rec.qte), rec.facture});
    });
    Frm_DetCmde->setGeometry(rect().adjusted(40, 40, -40, -40));
    Frm_DetCmde->raise();
    Frm_DetCmde->show();
    Cmd_CloseDetCmde->setFocus();
}

void FDEPENSE::Cmd_CloseDetCmde_Click()
{
    Frm_DetCmde->hide();
    Frm_DetCmde->lower();
}

void FDEPENSE::Cmd_Images_Click()
{
    try {
        core::Context &c = core::ctx();
        const QString base = QString::fromLatin1(ui::nomBaseLiensDoc);
        if (!ui::programmeLiensDoc().isEmpty() && !c.Rep_Stock.isEmpty() && QFileInfo(c.Rep_Stock + base).isFile()
            && !ui::Init_Projets_Doc(c.Rep_Stock, base, kProjetCommandes))
            forms::messageBox(QStringLiteral("La définition des liens documentaires pour les commandes n'a pas "
                                             "été effectuée (GRESSAL.MDB)")
                              + QLatin1Char('\n')
                              + QStringLiteral("Utiliser l'utilitaire TORNIVEL pour configurer cette liaison ..."));
        ui::Fermer_Fenetres(kProjetCommandes);
        ui::Appel_Liens_Doc(kProjetCommandes, CTX_NumCmde->text());
    } catch (const core::AppError &e) {
        forms::messageBox(QStringLiteral("Doc. liés : ") + e.description());
    } catch (const std::exception &e) {
        forms::messageBox(QStringLiteral("Doc. liés : ") + QString::fromUtf8(e.what()));
    }
}

void FDEPENSE::prepa_edition()
{
    core::Context &c = core::ctx();
    try {
        // The lines on screen; supplies and hours only when their totals are not 0.
        const bool fou = !c.Rep_Achats.isEmpty() && ui::Val_Decimal(CTX_TOTFOUF->text()) != 0;
        const bool mdo = !c.Rep_Planning.isEmpty() && ui::Val_Decimal(CTX_TotMDOF->text()) != 0;
        remplirEdition(*c.Db_Loc, c.Rep_Stock.isEmpty() ? QList<LigneMag>() : m_mag, fou ? c.Db_Achats.get() : nullptr,
                       m_numAff, Chk_LignesAZero->isChecked(), c.ParamG_CoefFRGAff,
                       mdo ? m_mdo : QList<LigneMdo>());
    } catch (const std::exception &) {
        forms::messageBox(QStringLiteral("Prepa édition: ") + core::currentErrorInfo().description);
    }
}

void FDEPENSE::Cmd_Imprimer_Click(int index)
{
    prepa_edition();
    m_impression = true;
    MontantsEdition m;
    m.prevMag = ui::Val_Decimal(CTX_TOTMAGFPrev->text());
    m.devMag = ui::Val_Decimal(CTX_TOTMagDev->text());
    m.prevFou = ui::Val_Decimal(CTX_TOTFOUFprev->text());
    m.devFou = ui::Val_Decimal(CTX_TOTFouDev->text());
    m.prevMdo = ui::Val_Decimal(CTX_TotMDOFprev->text());
    m.devMdo = ui::Val_Decimal(CTX_TOTMoDev->text());
    m.reelMag = ui::Val_Decimal(CTX_TOTMAGF->text());
    m.reelFou = ui::Val_Decimal(CTX_TOTFOUF->text());
    m.reelMdo = ui::Val_Decimal(CTX_TotMDOF->text());
    QStringList fichiers;
    if (CHK_SEPARE->isChecked())
        fichiers = {QStringLiteral("IMDEPMAG.RPT"), QStringLiteral("IMDEPFOU.RPT"), QStringLiteral("IMDEPMDO.RPT")};
    else
        piege("cmd_imprimer_click", [&] {
            fichiers = {office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPDEP"))};
        });
    for (const QString &f : fichiers) {
        if (f.isEmpty())
            continue;
        // A failing report does not stop the next one.
        piege("cmd_imprimer_click", [&] {
            requeteDepenses(f, m_numAff, m, index);
            office::Afficher_F_RPT(this);
        });
    }
    m_impression = false;
    QApplication::restoreOverrideCursor();
}

bool FDEPENSE::eventFilter(QObject *watched, QEvent *event)
{
    // A grid with the focus turns its frame's caption yellow, navy again when it leaves.
    for (auto [g, f] : {std::pair{DBG_MAG, FRM2_MAG}, std::pair{DBG_FOU, FRM2_FOU}, std::pair{DBG_MDO, FRM2_HEU}}) {
        if (watched != g)
            continue;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPalette p = f->palette();
            p.setColor(QPalette::WindowText,
                       event->type() == QEvent::FocusIn ? QColor(255, 255, 0) : QColor(0, 0, 128));
            f->setPalette(p);
        }
    }
    return forms::Form::eventFilter(watched, event);
}

void FDEPENSE::closeEvent(QCloseEvent *event)
{
    core::ctx().Appel_NumAff.clear();
    try {
        ui::Fermer_Fenetres(kProjetCommandes);
    } catch (const std::exception &) {
        // closing the document viewers is best effort
    }
    forms::Form::closeEvent(event);
}

void ouvrirFDEPENSE(const QString &numAff, double qteAff)
{
    core::Context &c = core::ctx();
    c.Appel_NumAff = numAff;
    c.Appel_QteAff = qteAff;
    auto *window = new FDEPENSE;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load();
    window->show();
}

} // namespace routing
