#include "standard_jobs/faffstdnomenc.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdentete.h"
#include "standard_jobs/faffstdgrille.h"
#include "standard_jobs/faffstdlignes.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace standard_jobs {

using core::TRAD;
using forms::named;

namespace {

enum { NomCode = 1, NomLibelle, NomQte, NomUnStk, NomUnAch, NomCoche, NbColNom = 6 };

QString erreurNumero(const QString &procedure)
{
    const core::ErrInfo e = core::currentErrorInfo();
    return procedure + QStringLiteral(" : erreur ") + QString::number(e.number) + QStringLiteral(", ") +
           e.description;
}

} // namespace

QString requeteArticlesNomenclature()
{
    return QStringLiteral("SELECT DISTINCT TARTI_CODART, TARTI_LIBART FROM TARTI INNER JOIN TLIEN ON "
                          "TARTI_CODART = TLIEN_PERE WHERE TARTI_TYPE = ? ORDER BY TARTI_CODART");
}

QList<ComposantNomenclature> Composants_Nomenclature(db::Database &stock, const QString &article,
                                                     const QDate &jour)
{
    const db::ResultRows rows = stock.readRows(
        QStringLiteral(
            "SELECT TLIEN_FILS, TARTI_LIBART, TLIEN_QTEUNI, TARTI_UNST_LIB, TARTI_UNACH_LIB FROM TLIEN "
            "LEFT JOIN TARTI ON TLIEN_FILS = TARTI_CODART WHERE TLIEN_PERE = ? AND "
            "(TLIEN_DebApplic IS NULL OR TLIEN_DebApplic <= ?) AND (TLIEN_FinApplic IS NULL OR "
            "TLIEN_FinApplic >= ?) ORDER BY TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS LIMIT ") +
            QString::number(kMaxComposants + 1),
        {article, jour, jour});
    QList<ComposantNomenclature> l;
    for (int i = 0; i < rows.size(); ++i)
        l.append({rows.value(i, 0).toString(), rows.value(i, 1).toString(), rows.value(i, 2),
                  rows.value(i, 3).toString(), rows.value(i, 4).toString()});
    return l;
}

double Multiplicateur_Nomenclature(const QString &texte)
{
    return forms::parseNumber(texte.trimmed()).value_or(0);
}

FAFFSTD_NOMENC::FAFFSTD_NOMENC(FAFFSTD *job)
    : QDialog(job)
    , f(job)
    , g(job->DBG_DetailAff)
{
    setObjectName(QStringLiteral("FAFFSTD_NOMENC"));
    setWindowTitle(QStringLiteral("Import Nomenclature du Stock"));
    auto *v = new QVBoxLayout(this);

    DBD_TARTI_F = new forms::RecordControl(this);
    DBD_TARTI_F->setObjectName(QStringLiteral("DBD_TARTI_F"));
    DBD_TARTI_F->setReadOnly(true);
    DBG_TARTI_F = named<forms::DataGrid>(this, QStringLiteral("DBG_TARTI_F"));
    DBG_TARTI_F->setDataSource(DBD_TARTI_F);
    // The article's label shown whole in the width the list has.
    DBG_TARTI_F->setColumns({{QStringLiteral("TARTI_CODART"), QStringLiteral("Article"), 1800, -1},
                             {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé"), 6000, -1}});
    v->addWidget(DBG_TARTI_F, 1);

    FRM1_ListeArti = named<forms::PictureBox>(this, QStringLiteral("FRM1_ListeArti"));
    FRM1_ListeArti->setWindowTitle(QStringLiteral("Liste des articles"));
    auto *liste = new QVBoxLayout(FRM1_ListeArti);
    auto *tete = new QHBoxLayout;
    CTL_Article = named<QLabel>(FRM1_ListeArti, QStringLiteral("CTL_Article"));
    CTL_Article->setText(QStringLiteral("Article: "));
    CHK_Selection = named<QCheckBox>(FRM1_ListeArti, QStringLiteral("CHK_Selection"));
    CHK_Selection->setChecked(true);
    tete->addWidget(CTL_Article, 1);
    tete->addWidget(CHK_Selection);
    liste->addLayout(tete);
    DBG_NOM = named<forms::SpreadGrid>(FRM1_ListeArti, QStringLiteral("DBG_NOM"));
    DBG_NOM->setMaxCols(NbColNom);
    DBG_NOM->setMaxRows(0);
    const char *entetes[] = {"Code article", "Libellé", "Qté unit.", "Un.stk", "Un.ach", "X"};
    for (int col = 1; col <= NbColNom; ++col)
        DBG_NOM->setHeaderText(col, QString::fromUtf8(entetes[col - 1]));
    DBG_NOM->setColumnCellType(NomQte, forms::CellType::Number);
    DBG_NOM->setColumnCellType(NomCoche, forms::CellType::CheckBox);
    liste->addWidget(DBG_NOM, 1);
    v->addWidget(FRM1_ListeArti, 2);

    auto *bas = new QGridLayout;
    Label1 = named<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Quantité multiplée par"));
    CTX_MultPar = named<forms::TextBox>(this, QStringLiteral("CTX_MultPar"));
    CTX_MultPar->setText(QStringLiteral("1"));
    bas->addWidget(Label1, 0, 0);
    bas->addWidget(CTX_MultPar, 0, 1);
    // Shown with their first values; nothing reads them: the first level is integrated at sale
    // price 1.
    const char *prix[] = {"Utiliser: Prix de vente 1 (atelier)", "Prix de vente 2 (magasin)"};
    const char *decomposition[] = {"complète (tous les composants)", "premier niveau "};
    for (int i = 0; i < 2; ++i) {
        OPT_PVU[i] = named<QRadioButton>(this, QStringLiteral("OPT_PVU"));
        OPT_PVU[i]->setProperty("Index", i);
        OPT_PVU[i]->setText(QString::fromUtf8(prix[i]));
        OPT_PVU[i]->setEnabled(false);
        bas->addWidget(OPT_PVU[i], 1, i);
    }
    OPT_PVU[1]->setChecked(true);
    CTL_Decomposition = named<QLabel>(this, QStringLiteral("CTL_Decomposition"));
    CTL_Decomposition->setText(QStringLiteral("Décomposition:"));
    bas->addWidget(CTL_Decomposition, 2, 0);
    auto *groupe = new QWidget(this);
    auto *h = new QHBoxLayout(groupe);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        OPT_ImportF[i] = named<QRadioButton>(groupe, QStringLiteral("OPT_ImportF"));
        OPT_ImportF[i]->setProperty("Index", i);
        OPT_ImportF[i]->setText(QString::fromUtf8(decomposition[i]));
        OPT_ImportF[i]->setEnabled(false);
        h->addWidget(OPT_ImportF[i]);
    }
    OPT_ImportF[0]->setChecked(true);
    bas->addWidget(groupe, 2, 1);
    CTX_MaxNiv = named<forms::TextBox>(this, QStringLiteral("CTX_MaxNiv"));
    CTX_MaxNiv->setText(QStringLiteral("0"));
    CTX_MaxNiv->setEnabled(false);
    bas->addWidget(CTX_MaxNiv, 2, 2);
    v->addLayout(bas);
    auto *boutons = new QHBoxLayout;
    Cmd_Stock = forms::namedButton(this, "Cmd_Stock", "&Intégrer la nomenclature",
                                   "Effectuer le repositionnement du stock");
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", "&Quit", nullptr);
    Cmd_Stock->setAutoDefault(false);
    Cmd_Quitter->setAutoDefault(false);
    boutons->addStretch();
    boutons->addWidget(Cmd_Stock);
    boutons->addWidget(Cmd_Quitter);
    v->addLayout(boutons);

    connect(DBD_TARTI_F, &forms::RecordControl::reposition, this, &FAFFSTD_NOMENC::DBD_TARTI_F_Reposition);
    connect(CHK_Selection, &QCheckBox::clicked, this, &FAFFSTD_NOMENC::CHK_Selection_Click);
    connect(DBG_NOM, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_NOM_KeyDown(keyCode); });
    connect(DBG_NOM, &forms::SpreadGrid::change, this, &FAFFSTD_NOMENC::DBG_NOM_Change);
    connect(DBG_NOM, &forms::GridBase::cellClicked, this, &FAFFSTD_NOMENC::DBG_NOM_Click);
    // Enter, a double click and Escape choose nothing in the article list: moving to a row does.
    connect(DBG_TARTI_F, &forms::GridBase::keyDown, this, [](int *keyCode, Qt::KeyboardModifiers) {
        if (*keyCode == forms::KeyReturn || *keyCode == forms::KeyEscape)
            *keyCode = 0;
    });
    connect(Cmd_Stock, &QPushButton::clicked, this, &FAFFSTD_NOMENC::Cmd_Stock_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FAFFSTD_NOMENC::Cmd_Quitter_Click);
    resize(720, 560);
}

void FAFFSTD_NOMENC::piege(const QString &procedure)
{
    forms::messageBox(erreurNumero(procedure), QMessageBox::Ok, QMessageBox::Critical);
}

void FAFFSTD_NOMENC::Form_Load()
{
    core::Context &c = core::ctx();
    // Each step said when it fails, the next one run.
    const auto etape = [](const std::function<void()> &pas) {
        try {
            pas();
        } catch (const std::exception &) {
            forms::messageBox(erreurNumero(QStringLiteral("Form_Load")));
        }
    };
    etape([&] { stock::ouvre_stock(); });
    etape([&] {
        // The lists read the stock module's own connection.
        DBD_TARTI_F->setDatabase(c.Db_Stock.get());
        DBD_TARTI_F->setRecordSource(requeteArticlesNomenclature(), {QStringLiteral("F")});
        if (c.Db_Stock)
            DBD_TARTI_F->refresh();
    });
    etape([&] {
        ui::Sep_Decimal_Grilles(this);
        DBG_NOM->setColumnNumber(NomQte, c.Stock_NBRDEC, -1e12, 1e12);
    });
    etape([&] { core::Trad_Form(this); });
    etape([&] { DBD_TARTI_F_Reposition(); });
}

void FAFFSTD_NOMENC::DBD_TARTI_F_Reposition()
{
    core::Context &c = core::ctx();
    try {
        DBG_NOM->setMaxRows(0);
        if (!c.Db_Stock || !DBD_TARTI_F->hasRecord()) {
            CTL_Article->setText(QStringLiteral("Article: "));
            return;
        }
        const QString code = DBD_TARTI_F->value(QStringLiteral("TARTI_CODART")).toString();
        QList<ComposantNomenclature> l = Composants_Nomenclature(*c.Db_Stock, code, QDate::currentDate());
        if (l.size() > kMaxComposants) {
            forms::messageBox(
                TRAD(QStringLiteral("Nomenclature trop longue : seuls les premiers composants sont "
                                    "listés.")));
            l = l.mid(0, kMaxComposants);
        }
        DBG_NOM->setMaxRows(int(l.size()));
        for (int row = 1; row <= l.size(); ++row) {
            const ComposantNomenclature &k = l.at(row - 1);
            DBG_NOM->setCellText(row, NomCode, k.code);
            DBG_NOM->setCellText(row, NomLibelle, k.libelle);
            DBG_NOM->setCellValue(row, NomQte,
                                  k.qteUni.isNull() ? QVariant() : QVariant(k.qteUni.toDouble()));
            DBG_NOM->setCellText(row, NomUnStk, k.uniteStock);
            DBG_NOM->setCellText(row, NomUnAch, k.uniteAchat);
            // Every row ticked, whatever the box says.
            DBG_NOM->setCellValue(row, NomCoche, true);
        }
        CTL_Article->setText(QStringLiteral("Article: ") + code + QStringLiteral(" - ") +
                             DBD_TARTI_F->value(QStringLiteral("TARTI_LIBART")).toString());
    } catch (const std::exception &) {
        piege(QStringLiteral("DBD_TARTI_F_Reposition"));
    }
}

void FAFFSTD_NOMENC::CHK_Selection_Click()
{
    for (int row = 1; row <= DBG_NOM->maxRows(); ++row)
        DBG_NOM->setCellValue(row, NomCoche, CHK_Selection->isChecked());
}

bool FAFFSTD_NOMENC::lignes_selectionnees()
{
    if (DBG_NOM->operationMode() != forms::SpreadGrid::OperationMode::MultiSelect)
        return false;
    Lignes_Selection = DBG_NOM->selectedRows();
    return true;
}

void FAFFSTD_NOMENC::DBG_NOM_KeyDown(int *keyCode)
{
    try {
        const int n = DBG_NOM->maxRows();
        const int row = DBG_NOM->activeRow(), col = DBG_NOM->activeCol();
        if (n >= 1 && row == n &&
            ((*keyCode == forms::KeyReturn && col == NomQte) || *keyCode == forms::KeyDown)) {
            *keyCode = 0;
            if (!DBG_NOM->cellText(row, NomCode).trimmed().isEmpty())
                DBG_NOM->setMaxRows(n + 1);
            return;
        }
        const bool lignes = DBG_NOM->operationMode() == forms::SpreadGrid::OperationMode::MultiSelect &&
                            !DBG_NOM->selectedRows().isEmpty();
        if (*keyCode == forms::KeyDelete && lignes) {
            *keyCode = 0;
            // Without a code on the active row the rows go without a question.
            if (!DBG_NOM->cellText(row, NomCode).trimmed().isEmpty() &&
                forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            if (!lignes_selectionnees())
                return;
            for (auto it = Lignes_Selection.crbegin(); it != Lignes_Selection.crend(); ++it) {
                DBG_NOM->deleteRow(*it);
                DBG_NOM->setMaxRows(DBG_NOM->maxRows() - 1);
            }
            DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
            const int fin = DBG_NOM->maxRows();
            if (fin >= 1 && !DBG_NOM->cellText(fin, NomCode).trimmed().isEmpty())
                DBG_NOM->setMaxRows(fin + 1);
            return;
        }
        DBG_NOM->clearBlock();
    } catch (const std::exception &) {
        piege(QStringLiteral("DBG_Nom_KeyDown"));
    }
}

void FAFFSTD_NOMENC::DBG_NOM_Click(int row, int col)
{
    try {
        if (row < 1)
            return;
        if (col == 0) {
            // A row header: whole rows are selected, the clicked one among them.
            if (DBG_NOM->operationMode() == forms::SpreadGrid::OperationMode::Normal) {
                DBG_NOM->clearBlock();
                DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
            }
            DBG_NOM->setRowSelected(row, true);
        } else {
            DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
            DBG_NOM->clearBlock();
        }
    } catch (const std::exception &) {
        piege(QStringLiteral("DBG_Nom_Click"));
    }
}

void FAFFSTD_NOMENC::DBG_NOM_Change(int row, int col)
{
    try {
        if (row < 1 || col != NomCode)
            return;
        forms::beep();
        infos_article(row);
    } catch (const std::exception &) {
        piege(QStringLiteral("DBG_Nom_Change"));
    }
}

void FAFFSTD_NOMENC::infos_article(int row)
{
    core::Context &c = core::ctx();
    try {
        const QString code = DBG_NOM->cellText(row, NomCode);
        if (!c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code}))
            return;
        if (DBG_NOM->cellText(row, NomQte).trimmed().isEmpty())
            DBG_NOM->setCellValue(row, NomQte, 0.0);
        DBG_NOM->setCellText(row, NomUnStk, c.Rs_TARTI->text(QStringLiteral("TARTI_UNST_LIB")));
        DBG_NOM->setCellText(row, NomLibelle, c.Rs_TARTI->text(QStringLiteral("TARTI_LIBART")));
    } catch (const std::exception &) {
        forms::messageBox(TRAD(QStringLiteral("infos article: ")) + core::currentErrorInfo().description);
    }
}

void FAFFSTD_NOMENC::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10) {
        event->accept();
        Cmd_Stock_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FAFFSTD_NOMENC::Cmd_Quitter_Click()
{
    forms::setScreenPointer(0);
    accept();
}

QHash<QString, FAFFSTD_NOMENC::ArticleStock> FAFFSTD_NOMENC::articlesStock(db::Database &stock,
                                                                           const QStringList &codes)
{
    QHash<QString, ArticleStock> articles;
    QStringList uniques = codes;
    uniques.removeAll(QString());
    uniques.removeDuplicates();
    constexpr int kParLot = 500;
    for (int debut = 0; debut < uniques.size(); debut += kParLot) {
        const QStringList lot = uniques.mid(debut, kParLot);
        QVariantList valeurs;
        for (const QString &code : lot)
            valeurs.append(code);
        const db::ResultRows r = stock.readRows(
            QStringLiteral(
                "SELECT TARTI_CODART, TARTI_LIBART, TARTI_LIBART2, TARTI_UNST_LIB, TARTI_UNACH_LIB, "
                "TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_CLREM, TARTI_PVU1, TARTI_PVU2, TARTI_QTEDISP, "
                "TARTI_GESTLOTS FROM TARTI WHERE TARTI_CODART IN (") +
                QStringList(lot.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
            valeurs);
        for (int i = 0; i < r.size(); ++i) {
            ArticleStock a;
            a.code = r.value(i, 0).toString();
            a.libelle = r.value(i, 1).toString();
            a.libelle2 = r.value(i, 2).toString();
            a.uniteStock = r.value(i, 3).toString();
            a.uniteAchat = r.value(i, 4).toString();
            a.type = r.value(i, 5).toString();
            a.sousType = r.value(i, 6).toString();
            a.classe = r.value(i, 7).toString();
            a.pvu1 = r.value(i, 8).toDouble();
            a.pvu2 = r.value(i, 9).toDouble();
            a.disponible = r.value(i, 10).toDouble();
            a.lots = r.value(i, 11).toBool();
            articles.insert(a.code.toUpper(), a);
        }
    }
    return articles;
}

FAFFSTD_NOMENC::EnteteIntegration FAFFSTD_NOMENC::enteteIntegration() const
{
    EnteteIntegration e;
    e.remiseClient = f->Entete ? f->Entete->PcRemise_Client : 0;
    e.categorie = f->Entete ? f->Entete->Categ_Client : QString();
    if (!f->CTX_AFF_DatLivrSouh->text().trimmed().isEmpty())
        e.livraison = forms::parseDate(f->CTX_AFF_DatLivrSouh->text());
    e.numCmde = f->CTX_AFF_NumCmde->text();
    if (!f->CTX_AFF_DatCmde->text().isEmpty())
        e.commande = forms::parseDate(f->CTX_AFF_DatCmde->text());
    return e;
}

void FAFFSTD_NOMENC::remplir_ligne_affaire(int t, const ArticleStock &a, const EnteteIntegration &e)
{
    g->setCellText(t, f->Col_CodArt, a.code);
    g->setCellText(t, f->Col_LibArt, a.libelle2.trimmed().isEmpty() ? a.libelle : a.libelle2);
    g->setCellValue(t, f->Col_Punit, a.pvu1);
    g->setCellValue(t, f->Col_Punit2, a.pvu2);
    g->setCellValue(t, f->Col_QteRes, 0.0);
    g->setCellText(t, f->Col_Unite, a.uniteStock);
    if (Article_Achete(a.type, a.sousType)) {
        g->setCellValue(t, f->Col_Lance, true);
        g->setCellLocked(t, f->Col_FlgAtt, true);
    }
    // The customer's discount, as a line typed in the job window gets it.
    g->setCellValue(t, f->Col_PcRemise, Remise_Ligne(e.remiseClient, e.categorie, a.classe));
    if (!e.livraison.isNull())
        g->setCellValue(t, f->Col_DatLivr, e.livraison);
    g->setCellText(t, f->Col_NumCmde, e.numCmde);
    if (!e.commande.isNull())
        g->setCellValue(t, f->Col_DatCmde, e.commande);
    g->setCellText(t, f->Col_VarNom, QStringLiteral("00"));
    g->setCellText(t, f->Col_VarGam, QStringLiteral("00"));
}

void FAFFSTD_NOMENC::Cmd_Stock_Click()
{
    core::Context &c = core::ctx();
    if (!core::Ecriture_Autorisee(f))
        return;
    // Each failing step is said and the next one runs.
    const auto etape = [](const std::function<void()> &pas) {
        try {
            pas();
            return true;
        } catch (const std::exception &) {
            forms::messageBox(erreurNumero(QStringLiteral("CMD_SaiInv")), QMessageBox::Ok,
                              QMessageBox::Critical);
            return false;
        }
    };
    double m = 0;
    etape([&] {
        if (CTX_MultPar->text().isEmpty())
            CTX_MultPar->setText(QStringLiteral("0"));
        m = Multiplicateur_Nomenclature(CTX_MultPar->text());
    });
    if (m == 0) {
        forms::messageBox(QStringLiteral("Saisir la quantité a intégrer ..."));
        ui::Donner_Focus(CTX_MultPar);
        return;
    }
    if (DBG_NOM->maxRows() == 0) {
        DBG_NOM->setMaxRows(1);
        return;
    }
    if (DBG_NOM->maxRows() > 1 && DBG_NOM->cellText(DBG_NOM->maxRows(), NomCode).trimmed().isEmpty())
        DBG_NOM->setMaxRows(DBG_NOM->maxRows() - 1);
    if (forms::messageBox(TRAD(QStringLiteral("Confirmer l'intégration de la nomenclature.")),
                          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        ui::Donner_Focus(DBG_NOM);
        return;
    }
    const int n = DBG_NOM->maxRows();
    // The articles of the ticked codes read at once.
    QHash<QString, ArticleStock> articles;
    etape([&] {
        QStringList codes;
        for (int r = 1; r <= n; ++r)
            if (DBG_NOM->cellValue(r, NomCoche).toBool())
                codes << DBG_NOM->cellText(r, NomCode).trimmed();
        if (c.Db_Stock)
            articles = articlesStock(*c.Db_Stock, codes);
    });
    // The lines to write, in the list's order: an unknown code is said as it comes, a
    // batch-managed article passed over without a word.
    struct Ligne {
        const ArticleStock *article;
        double quantite;
        QString unite;
    };
    QList<Ligne> lignes;
    for (int r = 1; r <= n; ++r) {
        bool coche = false;
        QString code;
        double quantite = 0;
        if (!etape([&] {
                coche = DBG_NOM->cellValue(r, NomCoche).toBool();
                code = DBG_NOM->cellText(r, NomCode).trimmed();
                quantite = m * DBG_NOM->cellValue(r, NomQte).toDouble();
            }) ||
            !coche)
            continue;
        const auto trouve = articles.constFind(code.toUpper());
        if (code.isEmpty() || trouve == articles.constEnd()) {
            forms::messageBox(QStringLiteral("Article ") + code + QStringLiteral(" inconnu !!!"));
            continue;
        }
        if (trouve->lots)
            continue;
        // The purchase unit shown in the list, unless the article's stock and purchase units
        // differ; a list row without purchase unit keeps the stock unit rather than none.
        const QString &uniteStock = trouve->uniteStock, &uniteAchat = trouve->uniteAchat;
        const QString uniteListe = DBG_NOM->cellText(r, NomUnAch);
        lignes.append({&*trouve, quantite,
                       (!uniteStock.isEmpty() && !uniteAchat.isEmpty() && uniteStock != uniteAchat) ||
                               uniteListe.trimmed().isEmpty()
                           ? uniteStock
                           : uniteListe});
    }
    if (!lignes.isEmpty()) {
        // An empty last row of the job takes the first line; the rows of the others are added at
        // once, and the view told of the new lines when they are all written.
        const int premiere = g->maxRows() >= 1 && g->cellText(g->maxRows(), f->Col_CodArt).isEmpty()
                                 ? g->maxRows()
                                 : g->maxRows() + 1;
        const int derniere = premiere + int(lignes.size()) - 1;
        g->setMaxRows(derniere);
        const EnteteIntegration entete = enteteIntegration();
        {
            const EcritureGroupee groupee(g, premiere, derniere);
            for (int i = 0; i < lignes.size(); ++i) {
                const int t = premiere + i;
                const Ligne &l = lignes.at(i);
                g->setCellLocked(t, f->Col_CodArt, false);
                etape([&] { remplir_ligne_affaire(t, *l.article, entete); });
                g->setCellValue(t, f->Col_Qte, l.quantite);
                g->setCellText(t, f->Col_Unite, l.unite);
            }
        }
        g->setChangeMade(true);
        // The cursor on the quantity of the last line, its article's available quantity shown.
        g->setActiveCell(derniere, f->Col_Qte);
        f->CTX_QTEDISP->setText(Texte_Disponible(lignes.constLast().article->disponible));
        f->CTX_QTEDISP->show();
    }
    etape([&] { f->calcul_total(); });
    Cmd_Quitter_Click();
}

void ouvrirFAFFSTD_NOMENC(FAFFSTD *job)
{
    FAFFSTD_NOMENC d(job);
    d.Form_Load();
    d.exec();
}

} // namespace standard_jobs
