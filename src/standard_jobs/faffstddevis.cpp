#include "standard_jobs/faffstddevis.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/tableauxdevis.h"
#include "reference/articles.h"
#include "reference/prix.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdnomenc.h"
#include "stock/ouvrestock.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "word/application.h"
#include "word/document.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace standard_jobs {

using core::TRAD;
using forms::named;

namespace {

// The columns of the options grid.
enum {
    OptCoche = 1,
    OptCode,
    OptLibelle,
    OptQte,
    OptUnite,
    OptBrut,
    OptRemise,
    OptNet,
    OptNumTab,
    NbColOpt = 9
};

} // namespace

// --- The rules of a quote row

bool LigneDevisStd::ignoree() const
{
    return (!celluleCode.isEmpty() && celluleCode.at(0).isSpace()) || code().isEmpty();
}

double Nombre_Cellule_Devis(const QString &texte)
{
    const QVariant v = core::Texte_Vers_Num(texte);
    return v.toString().isEmpty() ? 0.0 : v.toDouble();
}

LigneDevisStd Valeurs_Ligne_Devis(const office::RangeeDevis &rangee)
{
    LigneDevisStd l;
    l.celluleCode = rangee.cellule(QStringLiteral("CODART"));
    l.libelle = rangee.cellule(QStringLiteral("LIBART")).trimmed().left(50);
    l.unite = rangee.cellule(QStringLiteral("UNITE")).trimmed();
    l.qte = Nombre_Cellule_Devis(rangee.cellule(QStringLiteral("QTE")));
    l.brut = Nombre_Cellule_Devis(rangee.cellule(QStringLiteral("PUBRUT")));
    l.remise = Nombre_Cellule_Devis(rangee.cellule(QStringLiteral("PCREM")));
    l.net = Nombre_Cellule_Devis(rangee.cellule(QStringLiteral("PUNET")));
    return l;
}

double Remise_Devis(double remise, double brut, double net)
{
    if (remise != 0)
        return remise;
    if (brut == 0 || net == 0 || brut == net)
        return 0;
    return std::floor((brut - net) / brut * 100 * 100 + 0.5) / 100;
}

QString Montant_Devis(double montant)
{
    return core::Format_Montant(montant);
}

// --- The panels

DevisFAFFSTD::DevisFAFFSTD(FAFFSTD *form)
    : QObject(form)
    , f(form)
    , g(form->DBG_DetailAff)
{
    f->Cmd_Devis->setEnabled(true);
    connect(f->Cmd_Devis, &QPushButton::clicked, this, &DevisFAFFSTD::cmd_devis_click);
    // The other import, from a stock bill of materials, in its own dialog.
    f->Cmd_Import->setEnabled(true);
    connect(f->Cmd_Import, &QPushButton::clicked, this, [this] {
        if (core::Ecriture_Autorisee(f))
            ouvrirFAFFSTD_NOMENC(f);
    });
}

void DevisFAFFSTD::construire()
{
    if (m_construit)
        return;
    m_construit = true;
    // The quote list, in the window's panel.
    auto *v = new QVBoxLayout(f->FRM_DEVIS);
    m_dos = new forms::RecordControl(f->FRM_DEVIS);
    m_dos->setObjectName(QStringLiteral("DBD_DOS"));
    m_dos->setReadOnly(true);
    m_devis = named<forms::DataGrid>(f->FRM_DEVIS, QStringLiteral("DBG_DEVIS"));
    m_devis->setDataSource(m_dos);
    m_devis->setColumns({{QStringLiteral("TDEV_NUMDOSS"), QStringLiteral("Dossier")},
                         {QStringLiteral("TDOS_RESUME"), QStringLiteral("Résumé")},
                         {QStringLiteral("TDEV_NSEQ"), QStringLiteral("Version")},
                         {QStringLiteral("TDEV_DATE"), QStringLiteral("du")}});
    v->addWidget(m_devis, 1);
    auto *barre = new QHBoxLayout;
    barre->addStretch();
    // No action of its own: taking the focus from the list hides the panel.
    m_fermerDevis =
        forms::namedButton(f->FRM_DEVIS, "Cmd_Fermer_ImportDevis", "&Fermer", "Fermer la fenêtre");
    barre->addWidget(m_fermerDevis);
    v->addLayout(barre);

    // The quote's options.
    m_optDevis = named<forms::PictureBox>(f, QStringLiteral("FRM_OptDevis"));
    m_optDevis->setFrameShape(QFrame::Box);
    m_optDevis->setAutoFillBackground(true);
    m_optDevis->setWindowTitle(QStringLiteral("Options du devis"));
    auto *o = new QVBoxLayout(m_optDevis);
    o->addWidget(new QLabel(QStringLiteral("Options du devis"), m_optDevis));
    m_options = named<forms::SpreadGrid>(m_optDevis, QStringLiteral("DBG_OptDevis"));
    m_options->setMaxCols(NbColOpt);
    m_options->setMaxRows(0);
    const char *entetes[] = {"...",    "Article", "Désignation", "Qté",   "Unité",
                             "PUBrut", "PCrem",   "PUNet",       "n° tab"};
    for (int col = 1; col <= NbColOpt; ++col)
        m_options->setHeaderText(col, QString::fromUtf8(entetes[col - 1]));
    m_options->setColumnCellType(OptCoche, forms::CellType::CheckBox);
    for (int col : {OptQte, OptBrut, OptRemise, OptNet}) {
        m_options->setColumnCellType(col, forms::CellType::Number);
        m_options->setColumnNumber(col, 2, -1e12, 1e12);
    }
    m_options->setColumnCellType(OptNumTab, forms::CellType::Integer);
    m_options->setColumnLocked(OptNumTab, true);
    o->addWidget(m_options, 1);
    auto *boutons = new QHBoxLayout;
    m_importOption = forms::namedButton(m_optDevis, "Cmd_ImportOption", "&Importer les options", nullptr);
    m_annulOption = forms::namedButton(m_optDevis, "Cmd_AnnulImportOption", "A&nnuler", nullptr);
    boutons->addWidget(m_importOption);
    boutons->addWidget(m_annulOption);
    boutons->addStretch();
    o->addLayout(boutons);
    m_optDevis->hide();

    connect(m_devis, &forms::GridBase::keyDown, this, [this](int *keyCode, Qt::KeyboardModifiers) {
        // The key goes on to the grid as well.
        dbg_devis_keypress(*keyCode);
    });
    connect(m_devis, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            dbg_devis_keypress(forms::KeyReturn);
    });
    connect(m_importOption, &QPushButton::clicked, this, &DevisFAFFSTD::Cmd_ImportOption_Click);
    connect(m_annulOption, &QPushButton::clicked, this, &DevisFAFFSTD::Cmd_AnnulImportOption_Click);
    m_devis->view()->installEventFilter(this);
    f->preparerPanneau(f->FRM_DEVIS);
    f->preparerPanneau(m_optDevis);
}

forms::RecordControl *DevisFAFFSTD::DBD_DOS()
{
    construire();
    return m_dos;
}

forms::DataGrid *DevisFAFFSTD::DBG_DEVIS()
{
    construire();
    return m_devis;
}

QPushButton *DevisFAFFSTD::Cmd_Fermer_ImportDevis()
{
    construire();
    return m_fermerDevis;
}

forms::PictureBox *DevisFAFFSTD::FRM_OptDevis()
{
    construire();
    return m_optDevis;
}

forms::SpreadGrid *DevisFAFFSTD::DBG_OptDevis()
{
    construire();
    return m_options;
}

QPushButton *DevisFAFFSTD::Cmd_ImportOption()
{
    construire();
    return m_importOption;
}

QPushButton *DevisFAFFSTD::Cmd_AnnulImportOption()
{
    construire();
    return m_annulOption;
}

void DevisFAFFSTD::Form_Load()
{
    f->Cmd_Devis->setEnabled(!core::ctx().Rep_Devis.isEmpty());
    masquer_liste_devis();
}

void DevisFAFFSTD::piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFSTD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

bool DevisFAFFSTD::eventFilter(QObject *watched, QEvent *event)
{
    if (m_devis && watched == m_devis->view() && event->type() == QEvent::FocusOut)
        masquer_liste_devis();
    return QObject::eventFilter(watched, event);
}

// --- The quote list

void DevisFAFFSTD::cmd_devis_click()
{
    core::Context &c = core::ctx();
    try {
        if (f->SST_Onglet->tab() == 0) {
            f->Focus_Onglet(0);
            return;
        }
        if (!core::Ecriture_Autorisee(f))
            return;
        if (f->CTX_TAFF_CodCli->text().trimmed().isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Vous devez d'abord saisir le code client ! ")));
            ui::Donner_Focus(f->CTX_TAFF_CodCli);
            return;
        }
        if (!c.Db_Devis)
            throw core::AppError(3024, QStringLiteral("Fichier introuvable : ") + c.Rep_Devis + c.Nom_Devis);
        // The same query with the same value is not read again.
        const QString client = f->CTX_TAFF_CodCli->text();
        if (!m_listeLue || client != m_client || DBD_DOS()->database() != c.Db_Devis.get()) {
            DBD_DOS()->setDatabase(c.Db_Devis.get());
            DBD_DOS()->setDatabaseName(c.Rep_Devis + c.Nom_Devis);
            DBD_DOS()->setRecordSource(office::requeteListeDevis(), {client});
            DBD_DOS()->refresh();
            m_client = client;
            m_listeLue = true;
        }
        if (!DBD_DOS()->hasRecord()) {
            ui::Donner_Focus(f->CTX_TAFF_CodCli);
            forms::messageBox(TRAD(QStringLiteral("Aucun devis répertorié pour ce client !")));
            return;
        }
        const QSize taille(std::min(620, f->width() - 40), std::min(320, f->height() - 40));
        f->FRM_DEVIS->setGeometry(QRect(QPoint((f->width() - taille.width()) / 2, 60), taille));
        f->FRM_DEVIS->show();
        f->FRM_DEVIS->raise();
        ui::Donner_Focus(DBG_DEVIS());
    } catch (const std::exception &) {
        piege("cmd_devis_click");
    }
}

void DevisFAFFSTD::masquer_liste_devis()
{
    f->FRM_DEVIS->lower();
    f->FRM_DEVIS->hide();
}

// --- The choice of a quote

void DevisFAFFSTD::dbg_devis_keypress(int keyCode)
{
    if (keyCode == forms::KeyReturn) {
        choisirDevis();
    } else if (keyCode == forms::KeyEscape) {
        masquer_liste_devis();
        ui::Donner_Focus(f->CTX_AFF_NUMDEV);
        forms::setScreenPointer(0);
    }
}

void DevisFAFFSTD::choisirDevis()
{
    core::Context &c = core::ctx();
    const auto piegeChoix = [this] {
        forms::setScreenPointer(0);
        ui::Donner_Focus(f->Cmd_Devis);
        piege("dbg_devis_keypress");
    };
    masquer_liste_devis();
    db::Recordset *rs = DBD_DOS()->recordset();
    if (!rs || !DBD_DOS()->hasRecord() || !core::Ecriture_Autorisee(f))
        return;
    forms::setScreenPointer(11);
    QString soc, nom;
    QVariant societe;
    qint64 numDoss = 0, nseq = 0;
    try {
        soc = rs->text(QStringLiteral("TDOS_SOC"));
        societe = rs->value(QStringLiteral("TDEV_SOC"));
        numDoss = rs->value(QStringLiteral("TDEV_NUMDOSS")).toLongLong();
        nseq = rs->value(QStringLiteral("TDEV_NSEQ")).toLongLong();
        nom = office::nomDocDevis(soc, numDoss, nseq);
        f->CTX_AFF_NUMDEV->setText(office::cleDevis(soc, numDoss, nseq));
        f->CTX_AFF_MONTANT->setText(Montant_Devis(rs->toDouble(QStringLiteral("TDEV_MONTANT"))));
        if (!rs->value(QStringLiteral("TDOS_RESUME")).isNull())
            f->CTX_AFF_LibOpe->setText(rs->text(QStringLiteral("TDOS_RESUME")));
        f->CTX_TAFF_USER[0]->setText(rs->text(QStringLiteral("TDOS_USER1")));
        f->CTX_TAFF_USER[1]->setText(rs->text(QStringLiteral("TDOS_USER2")));
    } catch (const std::exception &) {
        piegeChoix();
        return;
    }

    // A company code that is no plain part of a file name finds no document.
    const QString chemin = nom.isEmpty() ? QString() : ui::Rech_Doc_Devis(c.Rep_Devis, nom);
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) {
        forms::setScreenPointer(0);
        forms::messageBox(TRAD(QStringLiteral("Texte du devis introuvable : ")) + c.Rep_Devis + nom);
    } else {
        // The document is read in memory, never shown nor saved; its failures are said and the
        // import's next steps run.
        word::Application app;
        word::Document *doc = nullptr;
        try {
            doc = app.open(chemin, true);
        } catch (const std::exception &) {
            piegeChoix();
            forms::setScreenPointer(11);
        }
        if (doc)
            Import_devis(*doc);
        try {
            f->calcul_total();
        } catch (const std::exception &) {
            piegeChoix();
        }
        try {
            // At once, whatever becomes of the job.
            c.Db_Devis->execute(QStringLiteral("UPDATE TDEV SET TDEV_DATREL = NULL WHERE TDEV_SOC = ? AND "
                                               "TDEV_NUMDOSS = ? AND TDEV_NSEQ = ?"),
                                {societe, numDoss, nseq});
        } catch (const std::exception &) {
            piegeChoix();
        }
        try {
            if (!doc)
                throw core::AppError(91, QStringLiteral("Le document du devis n'est pas ouvert."));
            // Without NUMDEV the quote has no commercial text: the detail stays as it was.
            if (const std::optional<QString> texte = office::Texte_Commercial_Devis(*doc)) {
                f->CTX_AFF_DetailOpe[0]->setText(*texte + f->CTX_AFF_DetailOpe[0]->text());
                f->CTX_AFF_DetailOpe[1]->setText(f->CTX_AFF_DetailOpe[0]->text());
            }
            doc->close();
        } catch (const std::exception &) {
            piegeChoix();
            return;
        }
    }
    forms::setScreenPointer(0);
    masquer_liste_devis();
    ui::Donner_Focus(f->CTX_AFF_NUMDEV);
    if (DBG_OptDevis()->maxRows() != 0) {
        if (forms::messageBox(TRAD(QStringLiteral("Importer des options du devis?")),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            montrerOptions();
        } else {
            DBG_OptDevis()->setMaxRows(0);
        }
    }
    forms::setScreenPointer(0);
}

// A number of the options grid as its cell holds it, or as typed ("," or "." as the mark).
double DevisFAFFSTD::nombreOption(int row, int col) const
{
    const QVariant v = m_options->cellValue(row, col);
    bool ok = false;
    const double x = v.toDouble(&ok);
    if (ok && !v.isNull() && v.typeId() != QMetaType::QString)
        return x;
    return forms::parseNumber(m_options->cellText(row, col).trimmed()).value_or(0);
}

void DevisFAFFSTD::Cmd_ImportOption_Click()
{
    try {
        if (!core::Ecriture_Autorisee(f))
            return;
        int row = ligneInsertion();
        QList<LigneDevisStd> cochees;
        for (int o = 1; o <= DBG_OptDevis()->maxRows(); ++o) {
            if (!DBG_OptDevis()->cellValue(o, OptCoche).toBool())
                continue;
            LigneDevisStd l;
            l.celluleCode = DBG_OptDevis()->cellText(o, OptCode);
            l.libelle = DBG_OptDevis()->cellText(o, OptLibelle);
            l.unite = DBG_OptDevis()->cellText(o, OptUnite);
            l.qte = nombreOption(o, OptQte);
            l.brut = nombreOption(o, OptBrut);
            l.remise = nombreOption(o, OptRemise);
            l.net = nombreOption(o, OptNet);
            cochees.append(l);
        }
        QStringList codes;
        for (const LigneDevisStd &l : std::as_const(cochees))
            codes << l.code();
        lireArticles(codes);
        // After each option written, a row at the end takes the next one.
        for (const LigneDevisStd &l : std::as_const(cochees)) {
            bool ecrite = false;
            etape([&] { ecrite = ecrireLigne(l, row, true, true); });
            if (ecrite) {
                g->setMaxRows(g->maxRows() + 1);
                row = g->maxRows();
            }
        }
    } catch (const std::exception &) {
        piege("cmd_importoption_click");
    }
    Cmd_AnnulImportOption_Click();
    f->calcul_total();
}

void DevisFAFFSTD::montrerOptions()
{
    const QSize taille(std::min(760, f->width() - 40), std::min(320, f->height() - 40));
    FRM_OptDevis()->setGeometry(QRect(QPoint((f->width() - taille.width()) / 2, 80), taille));
    FRM_OptDevis()->show();
    FRM_OptDevis()->raise();
    ui::Donner_Focus(DBG_OptDevis());
}

void DevisFAFFSTD::Cmd_AnnulImportOption_Click()
{
    FRM_OptDevis()->hide();
    DBG_OptDevis()->setMaxRows(0);
    DBG_OptDevis()->setChangeMade(false);
}

// --- The import of the document

void DevisFAFFSTD::etape(const std::function<void()> &pas)
{
    try {
        pas();
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        core::showTrap(QStringLiteral("(Import_devis): ") + core::currentErrorInfo().description);
    }
}

int DevisFAFFSTD::ligneInsertion()
{
    if (g->maxRows() == 0)
        g->setMaxRows(1);
    // A removed line's row stays hidden: it is never written over.
    for (int row = 1; row <= g->maxRows(); ++row)
        if (!g->rowHidden(row) && g->cellText(row, f->Col_CodArt).isEmpty())
            return row;
    g->setMaxRows(g->maxRows() + 1);
    return g->maxRows();
}

void DevisFAFFSTD::Import_devis(word::Document &doc)
{
    DBG_OptDevis()->setMaxRows(0);
    office::ParcoursDevis parcours;
    bool lu = false;
    etape([&] {
        parcours = office::Parcourir_Tableaux_Devis(doc);
        lu = parcours.lu;
    });
    if (!lu)
        return;
    int row = 0;
    etape([&] { row = ligneInsertion(); });

    // The options, numbered from 100 for every row read.
    etape([&] {
        if (!parcours.tableOptions)
            return;
        FRM_OptDevis()->raise();
        int numero = 100;
        for (const office::RangeeDevis &r : parcours.options) {
            const LigneDevisStd l = Valeurs_Ligne_Devis(r);
            const int n = numero++;
            if (l.ignoree())
                continue;
            const int o = DBG_OptDevis()->maxRows() + 1;
            DBG_OptDevis()->setMaxRows(o);
            DBG_OptDevis()->setCellValue(o, OptCoche, false);
            DBG_OptDevis()->setCellText(o, OptCode, l.code());
            DBG_OptDevis()->setCellText(o, OptLibelle, l.libelle);
            DBG_OptDevis()->setCellValue(o, OptQte, l.qte);
            DBG_OptDevis()->setCellText(o, OptUnite, l.unite);
            DBG_OptDevis()->setCellValue(o, OptBrut, l.brut);
            DBG_OptDevis()->setCellValue(o, OptRemise, l.remise);
            DBG_OptDevis()->setCellValue(o, OptNet, l.net);
            DBG_OptDevis()->setCellValue(o, OptNumTab, n);
        }
    });

    // The items, each into a row of its own.
    if (row < 1)
        return;
    QStringList codes;
    for (const office::RangeeDevis &r : parcours.articles)
        codes << Valeurs_Ligne_Devis(r).code();
    lireArticles(codes);
    bool premiere = true;
    for (const office::RangeeDevis &r : parcours.articles) {
        const LigneDevisStd l = Valeurs_Ligne_Devis(r);
        if (l.ignoree())
            continue;
        bool ecrite = false;
        etape([&] { ecrite = ecrireLigne(l, row, premiere); });
        if (ecrite)
            premiere = false;
    }
}

void DevisFAFFSTD::lireArticles(const QStringList &codes)
{
    core::Context &c = core::ctx();
    m_articles.clear();
    m_familles.clear();
    try {
        if (c.Rep_Stock.isEmpty() || !reference::stockOuvert() || !c.Db_Stock)
            return;
        QStringList uniques = codes;
        uniques.removeAll(QString());
        uniques.removeDuplicates();
        constexpr int kParLot = 500;
        for (int debut = 0; debut < uniques.size(); debut += kParLot) {
            const QStringList lot = uniques.mid(debut, kParLot);
            QVariantList valeurs;
            for (const QString &code : lot)
                valeurs.append(code);
            const QString marques = QLatin1Char('(') +
                                    QStringList(lot.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                    QLatin1Char(')');
            const db::ResultRows a = c.Db_Stock->readRows(
                QStringLiteral(
                    "SELECT TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB FROM TARTI WHERE TARTI_CODART IN ") +
                    marques,
                valeurs);
            for (int i = 0; i < a.size(); ++i)
                m_articles.insert(a.value(i, 0).toString(),
                                  {a.value(i, 1).toString(), a.value(i, 2).toString()});
            const db::ResultRows fam = c.Db_Stock->readRows(
                QStringLiteral("SELECT TFAM_CODE FROM TFAM WHERE TFAM_CODE IN ") + marques, valeurs);
            for (int i = 0; i < fam.size(); ++i)
                m_familles.insert(fam.value(i, 0).toString().toUpper());
        }
    } catch (const std::exception &) {
        // Each line is then looked up on its own.
        m_articles.clear();
        m_familles.clear();
    }
}

bool DevisFAFFSTD::ecrireLigne(const LigneDevisStd &l, int &row, bool premiere, bool option)
{
    core::Context &c = core::ctx();
    const QString code = l.code();
    // An article read beforehand (its exact code, no family of that code) is what the look-up
    // would accept; any other code goes through the look-up and its code window.
    const auto lu = m_articles.constFind(code);
    const bool connu = lu != m_articles.constEnd() && !m_familles.contains(code.toUpper());
    if (!connu && !reference::Cherche_Article(code)) {
        // A code composed in the code window is not typed back into the grid by the window's
        // activation: the line is refused.
        c.Appel_CodArt.clear();
        // An option says every refusal, labour codes included, and leaves the focus alone.
        if (option) {
            forms::messageBox(TRAD(QStringLiteral("L'article <")) + code +
                              TRAD(QStringLiteral("> n'est pas référencé en stock... ignoré!")));
            return false;
        }
        if (code.left(3) == QLatin1String("MO*"))
            return false;
        ui::Donner_Focus(f->Cmd_Quitter);
        forms::messageBox(TRAD(QStringLiteral("Article <")) + code +
                          TRAD(QStringLiteral("> inconnu : ignoré!")));
        return false;
    }
    if (!premiere) {
        g->setMaxRows(g->maxRows() + 1);
        row = g->maxRows();
    }
    g->setCellText(row, f->Col_NumAff, f->CTX_AFF_Numaff->text());
    g->setCellText(row, f->Col_CodArt, code);
    QString libArt, unite;
    if (connu) {
        libArt = lu->libelle;
        unite = lu->unite;
    }
    etape([&] {
        if (!connu && c.Rs_TARTI && c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
            libArt = c.Rs_TARTI->text(QStringLiteral("TARTI_LIBART"));
            unite = c.Rs_TARTI->text(QStringLiteral("TARTI_UNST_LIB"));
        }
    });
    g->setCellText(row, f->Col_LibArt, l.libelle.trimmed().isEmpty() ? libArt : l.libelle);
    g->setCellText(row, f->Col_VarNom, QStringLiteral("00"));
    g->setCellText(row, f->Col_VarGam, QStringLiteral("00"));
    g->setCellValue(row, f->Col_Qte, l.qte);
    g->setCellValue(row, f->Col_QteRes, 0.0);
    g->setCellText(row, f->Col_Unite, l.unite.trimmed().isEmpty() ? unite : l.unite);
    g->setCellValue(row, f->Col_Punit, l.brut);
    g->setCellValue(row, f->Col_Punit2, l.brut);
    etape([&] {
        if (l.brut != 0 || !c.Rs_TPRIX)
            return;
        double p1 = 0, p2 = 0, plafond = 0;
        if (reference::Prix_Tranche(code, l.qte, p1, p2, 0, plafond) == reference::Tranche_Prix) {
            g->setCellValue(row, f->Col_Punit, p2);
            g->setCellValue(row, f->Col_Punit2, p1);
        }
    });
    g->setCellValue(row, f->Col_PcRemise, Remise_Devis(l.remise, l.brut, l.net));
    const auto date = [](const QString &texte) {
        const QDate d = forms::parseDate(texte.trimmed());
        if (!d.isValid())
            throw core::AppError(13, QStringLiteral("Incompatibilité de type"));
        return d;
    };
    etape([&] {
        if (!f->CTX_AFF_DatLivrSouh->text().trimmed().isEmpty())
            g->setCellValue(row, f->Col_DatLivr, date(f->CTX_AFF_DatLivrSouh->text()));
    });
    g->setCellText(row, f->Col_NumCmde, f->CTX_AFF_NumCmde->text());
    etape([&] {
        if (!f->CTX_AFF_DatCmde->text().isEmpty())
            g->setCellValue(row, f->Col_DatCmde, date(f->CTX_AFF_DatCmde->text()));
    });
    g->setChangeMade(true);
    return true;
}

} // namespace standard_jobs
