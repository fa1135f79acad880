// FAFFNOM's supplier orders, permanent bill of materials, imports and prints: the buttons and
// their handlers; the rules are in commandes.h, importnomenclature.h and impressionnom.h.
#include "bom/commandes.h"
#include "bom/faffnom.h"

#include "bom/f_importsdw.h"
#include "bom/impressionnom.h"

#include "core/bornesnomenclature.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace bom {

using core::TRAD;

namespace {

// Enter and Escape in the boxes of the import panel.
class ToucheImport : public QObject
{
public:
    ToucheImport(QObject *parent, std::function<void()> entree, std::function<void()> echap)
        : QObject(parent)
        , m_entree(std::move(entree))
        , m_echap(std::move(echap))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_entree();
                return true;
            }
            if (key == Qt::Key_Escape && m_echap) {
                m_echap();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_entree, m_echap;
};

} // namespace

void FAFFNOM::creerBoutonsCommandes(QBoxLayout *bar)
{
    CMD_CdeFourn = forms::namedButton(
        this, "CMD_CdeFourn", QStringLiteral("&Cdes A"),
        QStringLiteral("Création automatique des commandes d'articles non référencés (A)"));
    Cmd_Import = forms::namedButton(this, "Cmd_Import", QStringLiteral("&Import"),
                                    QStringLiteral("Importer une nomenclature standard"));
    Cmd_Export = forms::namedButton(
        this, "Cmd_Export", QStringLiteral("Enr.N&om"),
        QStringLiteral("Enregistrer les lignes sélectionnées en tant que nomenclature standard"));
    const char *legendes[][2] = {
        {"&Aperçu", "Aperçu"}, {"&Impr", "Impression par défaut"}, {"I&mpr/chx", "Impression avec choix"}};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = forms::namedButton(this, "Cmd_Imprimer", QString::fromUtf8(legendes[i][0]),
                                            QString::fromUtf8(legendes[i][1]));
        b->setProperty("Index", i);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
        m_imprimer.append(b);
    }
    for (QPushButton *b : {CMD_CdeFourn, Cmd_Import, Cmd_Export})
        bar->addWidget(b);
    for (QPushButton *b : m_imprimer)
        bar->addWidget(b);
    connect(CMD_CdeFourn, &QPushButton::clicked, this, &FAFFNOM::CMD_CdeFourn_Click);
    connect(Cmd_Export, &QPushButton::clicked, this, &FAFFNOM::Cmd_Export_Click);
    connect(Cmd_Import, &QPushButton::clicked, this, &FAFFNOM::Cmd_Import_Click);

    M_IMPNOM = new QMenu(QStringLiteral("Import Nomenclatures"), this);
    M_IMPNOM->setObjectName(QStringLiteral("M_IMPNOM"));
    M_IMPNOM_ZURK = M_IMPNOM->addAction(QStringLiteral("Import LURIMBAS"));
    M_IMPNOM_ZURK->setObjectName(QStringLiteral("M_IMPNOM_ZURK"));
    M_IMPNOM_SW = M_IMPNOM->addAction(QStringLiteral("Import Solid Works"));
    M_IMPNOM_SW->setObjectName(QStringLiteral("M_IMPNOM_SW"));
    connect(M_IMPNOM_ZURK, &QAction::triggered, this, &FAFFNOM::Afficher_Import_Stock);
    connect(M_IMPNOM_SW, &QAction::triggered, this, &FAFFNOM::Importer_Assemblage_CAO);

    // The import panel.
    FRM_Import = forms::named<forms::PictureBox>(this, QStringLiteral("FRM_Import"));
    FRM_Import->setWindowTitle(QStringLiteral("Importer une nomenclature"));
    auto *v = new QVBoxLayout(FRM_Import);
    v->addWidget(new QLabel(QStringLiteral("Importer une nomenclature"), FRM_Import));
    DBG_TARTI_F = forms::named<forms::DataGrid>(FRM_Import, QStringLiteral("DBG_TARTI_F"));
    DBG_TARTI_F->setColumns({{QStringLiteral("TARTI_CODART"), QStringLiteral("Article")},
                             {QStringLiteral("TARTI_LIBART"), QStringLiteral("Désignation")}});
    DBG_TARTI_F->setDataSource(DBD_TARTI_F);
    v->addWidget(DBG_TARTI_F, 1);
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("Code article"), FRM_Import));
    CTX_CODARTF = forms::named<forms::TextBox>(FRM_Import, QStringLiteral("CTX_CODARTF"));
    ligne->addWidget(CTX_CODARTF);
    ligne->addWidget(new QLabel(QStringLiteral("Multiplié par"), FRM_Import));
    CTX_MultPar = forms::named<forms::TextBox>(FRM_Import, QStringLiteral("CTX_MultPar"));
    forms::installCharFilter(CTX_MultPar, [this](int code) {
        const QChar ch{char16_t(code)};
        if (code < 32 || ch.isDigit() || (ch == u'-' && CTX_MultPar->cursorPosition() == 0) ||
            (ch == QLatin1Char(',') || ch == QLatin1Char('.')))
            return code;
        forms::beep();
        return 0;
    });
    ligne->addWidget(CTX_MultPar);
    v->addLayout(ligne);
    auto *options = new QHBoxLayout;
    auto *decomposition = new QLabel(QStringLiteral("Décomposition:"), FRM_Import);
    decomposition->setObjectName(QStringLiteral("CTL_Decomposition"));
    options->addWidget(decomposition);
    const char *libelles[] = {"complète (tous les composants)", "premier niveau "};
    for (int i = 0; i < 2; ++i) {
        auto *o = forms::named<QRadioButton>(FRM_Import, QStringLiteral("OPT_ImportF"));
        o->setText(QString::fromUtf8(libelles[i]));
        o->setProperty("Index", i);
        options->addWidget(o);
        m_optImport.append(o);
    }
    m_optImport.at(0)->setChecked(true);
    Cmd_OKImport = forms::namedButton(FRM_Import, "Cmd_OKImport", QStringLiteral("Importer"),
                                      QStringLiteral("Importer la nomenclature sélectionnée"));
    Cmd_FermerImport = forms::namedButton(FRM_Import, "Cmd_FermerImport", QStringLiteral("&Fermer"),
                                          QStringLiteral("Fermer la fenêtre"));
    options->addStretch();
    options->addWidget(Cmd_OKImport);
    options->addWidget(Cmd_FermerImport);
    v->addLayout(options);
    FRM_Import->setVisible(false);
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->addWidget(FRM_Import, 1);
    connect(Cmd_OKImport, &QPushButton::clicked, this, &FAFFNOM::Cmd_OKImport_Click);
    connect(Cmd_FermerImport, &QPushButton::clicked, this, &FAFFNOM::Cmd_FermerImport_Click);
    connect(DBG_TARTI_F, &forms::GridBase::keyDown, this, [this](int *k, Qt::KeyboardModifiers) {
        if (*k == Qt::Key_Return || *k == Qt::Key_Enter) {
            *k = 0;
            DBG_TARTI_F_Choix();
        } else if (*k == Qt::Key_Escape) {
            *k = 0;
            Cmd_FermerImport_Click();
        }
    });
    connect(DBG_TARTI_F, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_TARTI_F_Choix();
    });
    CTX_CODARTF->installEventFilter(new ToucheImport(
        this, [this] { CTX_CODARTF_KeyPress_Enter(); }, [this] { Cmd_FermerImport_Click(); }));
    CTX_MultPar->installEventFilter(new ToucheImport(
        this, [this] { Cmd_OKImport->setFocus(); }, nullptr));
}

void FAFFNOM::niveauBoutonsCommandes()
{
    // Orders, imports and the permanent bill of materials write: level 2 only.
    for (QPushButton *b : {CMD_CdeFourn, Cmd_Import, Cmd_Export})
        b->setEnabled(ecritureAutorisee());
    M_IMPNOM_SW->setEnabled(ecritureAutorisee());
    if (m_bloqueCdeSpe)
        CMD_CdeFourn->setEnabled(false);
}

void FAFFNOM::CMD_CdeFourn_Click()
{
    if (!ecritureAutorisee() || m_bloqueCdeSpe)
        return;
    core::Context &c = core::ctx();
    if (DBG_NOM->changeMade()) {
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral("Enregistrer d'abord votre saisie.")));
        Cmd_Update->setFocus();
        return;
    }
    int achats = 0, sansFournisseur = 0, aCommander = 0;
    for (int row = 1; row <= DBG_NOM->maxRows(); ++row) {
        if (cell(row, COL_TYPE).trimmed().compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
            continue;
        ++achats;
        if (cell(row, COL_FOURN).trimmed().isEmpty())
            ++sansFournisseur;
        if (!DBG_NOM->cellValue(row, COL_CMDE).toBool())
            ++aCommander;
    }
    if (aCommander == 0) {
        DBG_NOM->setFocus();
        return;
    }
    if (sansFournisseur != 0 && sansFournisseur == achats) {
        forms::messageBox(TRAD(QStringLiteral("Le code du fournisseur doit être renseigné.")));
        return;
    }
    if (forms::messageBox(TRAD(QStringLiteral("Confirmer la génération des commandes fournisseur.")),
                          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        DBG_NOM->setFocus();
        return;
    }
    ResultatCommandes r;
    try {
        if (c.Rep_Achats.isEmpty() || !c.Db_Achats || !c.Db_Appli)
            throw core::AppError(3024, TRAD(QStringLiteral("Le module achats est absent")));
        JobCommande job;
        job.numAff = m_numAff;
        job.codCli = m_codCli;
        job.unites = m_unites;
        job.site = c.Appel_Site;
        job.datDepot = m_datDepot;
        if (auto *t = forms::findControl<QWidget>(m_job, QStringLiteral("CTX_AFF_DatLivrPrev")))
            job.datLivrPrev = t->property("text").toString();
        if (auto *t = forms::findControl<QWidget>(m_job, QStringLiteral("CTX_AFF_NumCmde")))
            job.numCmdCli = t->property("text").toString();
        AchatsJoints joints(*c.Db_Appli, *c.Db_Achats);
        r = bom::CMD_CdeFourn(*c.Db_Appli, joints.prefixe(), job, QDate::currentDate());
    } catch (const std::exception &) {
        r.messages << QStringLiteral("Cde_four : ") + core::currentErrorInfo().description;
        r.arrete = true;
    }
    for (const QString &m : r.messages)
        forms::messageBox(m);
    if (!r.arrete) {
        try {
            DBG_NOM->reload();
            Init_Grille_Nom();
        } catch (const std::exception &) {
            core::showTrap(
                core::trapText(QStringLiteral("Proc. FAFFNOM/cmd_cdefourn_click"), core::currentErrorInfo()));
        }
        forms::messageBox(resumeCommandes(r));
    }
    DBG_NOM->setFocus();
}

void FAFFNOM::Cmd_Export_Click()
{
    if (!ecritureAutorisee())
        return;
    core::Context &c = core::ctx();
    const QList<int> rows = DBG_NOM->selectedRows();
    if (rows.isEmpty())
        return;
    if (forms::messageBox(
            TRAD(QStringLiteral(
                "Confirmer la mémorisation des articles sélectionnés en nomenclature permanente")),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString nom;
    do {
        nom = forms::inputBox(TRAD(QStringLiteral("Nom de cette nomenclature (20 car maxi)")));
        if (nom.isEmpty())
            return;
    } while (nom.size() > 20);
    try {
        if (c.Rep_Stock.isEmpty() || !c.Db_Stock)
            throw core::AppError(3024, TRAD(QStringLiteral("Le module stock est absent")));
        QList<LigneExport> lignes;
        for (int row : rows)
            lignes.append(
                {cell(row, COL_TYPE), cell(row, COL_CODE), DBG_NOM->cellValue(row, COL_QTE).toDouble()});
        QString refus;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool ok = false;
        try {
            ok = Enregistrer_Nomenclature(*c.Db_Stock, nom, lignes, &refus);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        forms::messageBox(ok ? TRAD(QStringLiteral("Création terminée")) : refus);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFFNOM/cmd_export_click"), core::currentErrorInfo()));
    }
}

void FAFFNOM::Cmd_Import_Click()
{
    if (!ecritureAutorisee())
        return;
    M_IMPNOM->popup(Cmd_Import->mapToGlobal(QPoint(0, Cmd_Import->height())));
}

void FAFFNOM::Afficher_Import_Stock()
{
    if (!ecritureAutorisee())
        return;
    core::Context &c = core::ctx();
    try {
        if (DBD_TARTI_F->recordSource().isEmpty() && c.Db_Stock && !c.Rep_Stock.isEmpty()) {
            DBD_TARTI_F->setDatabase(c.Db_Stock.get());
            DBD_TARTI_F->setReadOnly(true);
            DBD_TARTI_F->setRecordSource(QStringLiteral(
                "SELECT DISTINCT TARTI_CODART, TARTI_LIBART FROM TARTI WHERE TARTI_TYPE = 'F' AND "
                "TARTI_CODART IN (SELECT TLIEN_PERE FROM TLIEN) ORDER BY TARTI_CODART"));
            DBD_TARTI_F->refresh();
        }
        FRM_Import->raise();
        FRM_Import->setVisible(true);
        CTX_MultPar->setText(QStringLiteral("1"));
        DBG_TARTI_F->setFocus();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFFNOM/afficher_import_stock"), core::currentErrorInfo()));
    }
}

void FAFFNOM::DBG_TARTI_F_Choix()
{
    if (!DBD_TARTI_F->hasRecord())
        return;
    CTX_CODARTF->setText(DBD_TARTI_F->value(QStringLiteral("TARTI_CODART")).toString());
    CTX_CODARTF->setFocus();
}

void FAFFNOM::CTX_CODARTF_KeyPress_Enter()
{
    const QString typed = CTX_CODARTF->text();
    bool exact = false;
    bool vide = true;
    if (DBD_TARTI_F->recordset() && DBD_TARTI_F->moveFirst()) {
        vide = false;
        // The first code at or after the typed text; the text is a value, never a search syntax.
        while (DBD_TARTI_F->value(QStringLiteral("TARTI_CODART"))
                       .toString()
                       .compare(typed, Qt::CaseInsensitive) < 0 &&
               DBD_TARTI_F->moveNext()) {
        }
        if (DBD_TARTI_F->eof())
            DBD_TARTI_F->moveLast();
        exact = DBD_TARTI_F->value(QStringLiteral("TARTI_CODART"))
                    .toString()
                    .compare(typed, Qt::CaseInsensitive) == 0;
    }
    if (vide || exact)
        Cmd_OKImport->setFocus();
    else
        DBG_TARTI_F->setFocus();
}

void FAFFNOM::Cmd_FermerImport_Click()
{
    CTX_CODARTF->clear();
    FRM_Import->setVisible(false);
}

void FAFFNOM::Cmd_OKImport_Click()
{
    if (!ecritureAutorisee())
        return;
    try {
        const QString code = CTX_CODARTF->text().trimmed();
        if (code.isEmpty()) {
            forms::beep();
            DBG_TARTI_F->setFocus();
            return;
        }
        if (CTX_MultPar->text().trimmed().isEmpty())
            CTX_MultPar->setText(QStringLiteral("1"));
        const double multiplicateur = ui::Val_Decimal(CTX_MultPar->text());
        const bool premier = m_optImport.at(1)->isChecked();
        Cmd_FermerImport_Click();
        DBG_NOM->setFocus();
        Exploser_Nomenclature(code, multiplicateur, premier);
        Calcul_Poids_Total();
        DBG_NOM->setFocus();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFFNOM/cmd_OKimport_click"), core::currentErrorInfo()));
    }
}

void FAFFNOM::Exploser_Nomenclature(const QString &code, double multiplicateur, bool premierNiveau)
{
    core::Context &c = core::ctx();
    if (!c.Db_Stock)
        throw core::AppError(3024, TRAD(QStringLiteral("Le module stock est absent")));
    if (!m_explosion)
        m_explosion = std::make_unique<ExplosionNomenclature>(*c.Db_Stock);
    QList<LigneImport> lignes;
    QStringList messages;
    m_explosion->Exploser_Nomenclature(code, multiplicateur, premierNiveau, dernierNumTab(),
                                       QDate::currentDate(), lignes, messages);
    ajouterLignesImport(lignes, false);
    for (const QString &m : messages)
        forms::messageBox(m);
}

void FAFFNOM::Importer_Assemblage_CAO()
{
    if (!ecritureAutorisee())
        return;
    // The vault window leaves the components confirmed in TMP_CAO, in grid order.
    afficherImportSDW(this);
    Lire_Assemblage_CAO();
}

void FAFFNOM::Lire_Assemblage_CAO()
{
    if (!ecritureAutorisee())
        return;
    core::Context &c = core::ctx();
    try {
        if (!c.Db_Loc || !c.Db_Stock) {
            Calcul_Poids_Total();
            return;
        }
        QList<LigneCAO> rows;
        QList<QVariant> cles;
        {
            auto rs = c.Db_Loc->openRecordset(QStringLiteral("SELECT * FROM TMP_CAO ORDER BY TMP_CAO_Rang"),
                                              {}, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                rows.append({rs->value(QStringLiteral("TMP_CAO_Niveau")).toInt(),
                             rs->value(QStringLiteral("TMP_CAO_Fichier")).toString(),
                             rs->value(QStringLiteral("TMP_CAO_Codart")).toString(),
                             rs->value(QStringLiteral("TMP_CAO_Libart")).toString(),
                             rs->value(QStringLiteral("TMP_CAO_CodPere")).toString(),
                             rs->value(QStringLiteral("TMP_CAO_Qte")).toDouble(),
                             rs->toBool(QStringLiteral("TMP_CAO_Existe"))});
                cles.append(rs->value(QStringLiteral("TMP_CAO_Rang")));
            }
        }
        if (rows.isEmpty()) {
            Calcul_Poids_Total();
            return;
        }
        const QList<qint64> numeros = numerotationCAO(rows);
        {
            db::Transaction t(*c.Db_Loc);
            for (int i = 0; i < rows.size(); ++i)
                c.Db_Loc->execute(
                    QStringLiteral("UPDATE TMP_CAO SET TMP_CAO_NUMLIG = ? WHERE TMP_CAO_Rang = ?"),
                    {numeros.at(i), cles.at(i)});
            t.commit();
        }
        ajouterLignesImport(lignesCAO(*c.Db_Stock, rows, m_numAff, dernierNumTab()), true);
        DBG_NOM->setChangeMade(true);
        Calcul_Poids_Total();
    } catch (const core::NomenclatureHorsBornes &e) {
        forms::messageBox(e.message());
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFFNOM/import_cao"), core::currentErrorInfo()));
    }
}

qint64 FAFFNOM::dernierNumTab() const
{
    for (int row = DBG_NOM->maxRows(); row >= 1; --row)
        if (!cell(row, COL_CODE).isEmpty())
            return cell(row, COL_NUMTAB).toLongLong();
    return -1;
}

void FAFFNOM::ajouterLignesImport(const QList<LigneImport> &lignes, bool cao)
{
    for (const LigneImport &l : lignes) {
        if (DBG_NOM->maxRows() == 0 || !cell(DBG_NOM->maxRows(), COL_CODE).isEmpty())
            ajouterLigneVide();
        const int row = DBG_NOM->maxRows();
        const bool stock = l.type == QLatin1String("S");
        setCell(row, COL_NUMAFF, m_numAff);
        setCell(row, COL_TYPE, l.type);
        setCell(row, COL_CODE, l.code);
        setCell(row, COL_LIBELLE, l.libelle);
        setCell(row, COL_QTE, l.qte);
        setCell(row, COL_UNITE, l.unite);
        setCell(row, COL_QTEDISP, l.dispo);
        setCell(row, COL_POIDSUN, l.poidsUn);
        setCell(row, COL_POIDS, l.poidsUn * l.qte);
        setCell(row, COL_MANU, l.manu ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
        setCell(row, COL_NUMTAB, QString::number(l.numTab));
        setCell(row, COL_CODPERE, l.codPere);
        setCell(row, COL_NIV, l.niv);
        setCell(row, COL_NUMORD, l.numOrd);
        setCell(row, COL_PERENIV1, l.codPereNiv1);
        setCell(row, COL_PERENIV2, l.codPereNiv2);
        verrou(row, COL_UNITE, !cao || !stock);
        for (int col : {COL_FOURN, COL_PRIXACH, COL_PRIXVEN})
            verrou(row, col, stock);
        marquer(row);
    }
}

void FAFFNOM::Cmd_Imprimer_Click(int index)
{
    if (DBG_NOM->changeMade()) {
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")));
        return;
    }
    QString fichier;
    try {
        fichier = office::Choix_Modele_Rpt(office::dossierModelesRpt(),
                                           prefixeImpressionNom(CHK_Tri(0)->isChecked()));
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFFNOM/cmd_imprimer"), core::currentErrorInfo()));
    }
    if (fichier.isEmpty())
        return;
    try {
        requeteImpressionNom(fichier, m_numAff, index);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFFNOM/cmd_imprimer"), core::currentErrorInfo()));
    }
    office::Afficher_F_RPT(this);
}

} // namespace bom
