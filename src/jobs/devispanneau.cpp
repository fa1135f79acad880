#include "jobs/devispanneau.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "jobs/devis.h"
#include "stock/ouvrestock.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "core/valeurs.h"
#include "word/application.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMetaProperty>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace jobs {

using core::TRAD;

namespace {

const QString NomPanneau = QStringLiteral("FRM_DEVIS");

// A number as a field shows it or as typed; a text written earlier with English marks
// ("19,500.00") is still read.
double lireNombre(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return 0;
    if (const std::optional<double> x = forms::parseNumber(t))
        return *x;
    bool ok = false;
    const double x = QLocale::c().toDouble(t, &ok);
    return ok ? x : core::Val_Decimal(t);
}

// The database of the document base beside the stock module's database, or none.
std::unique_ptr<db::Database> baseDocuments()
{
    const core::Context &c = core::ctx();
    // The document base is a file beside a stock database that is a file: a stock module on a
    // server has none (its file name names no schema there).
    if (c.Rep_Stock.isEmpty() || db::Database::isServerFolder(c.Rep_Stock) ||
        !db::Database::exists(c.Rep_Stock, QString::fromLatin1(ui::nomBaseLiensDoc)))
        return nullptr;
    return db::Database::open(c.Rep_Stock, QString::fromLatin1(ui::nomBaseLiensDoc));
}

} // namespace

FRM_DEVIS::FRM_DEVIS(QWidget *jobWindow)
    : QFrame(jobWindow)
    , m_host(jobWindow)
{
    setObjectName(NomPanneau);
    setFrameShape(QFrame::Box);
    // Opaque over the form's fields.
    setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(this);

    DBD_DOS = new forms::RecordControl(this);
    DBD_DOS->setObjectName(QStringLiteral("DBD_DOS"));
    DBD_DOS->setReadOnly(true);
    DBG_DEVIS = forms::named<forms::DataGrid>(this, QStringLiteral("DBG_DEVIS"));
    DBG_DEVIS->setDataSource(DBD_DOS);
    DBG_DEVIS->setColumns({{QStringLiteral("TDEV_NUMDOSS"), QStringLiteral("Dossier")},
                           {QStringLiteral("TDOS_RESUME"), QStringLiteral("Résumé")},
                           {QStringLiteral("TDEV_NSEQ"), QStringLiteral("Version")},
                           {QStringLiteral("TDEV_DATE"), QStringLiteral("du")}});
    lay->addWidget(DBG_DEVIS, 1);

    Frm_choix_import = forms::named<QGroupBox>(this, QStringLiteral("Frm_choix_import"));
    Frm_choix_import->setTitle(QStringLiteral("Options d'importation"));
    auto *choix = new QVBoxLayout(Frm_choix_import);
    const auto caseACocher = [&](const char *nom, const QString &libelle, bool coche) {
        auto *b = forms::named<QCheckBox>(Frm_choix_import, QString::fromLatin1(nom));
        b->setText(libelle);
        b->setChecked(coche);
        choix->addWidget(b);
        return b;
    };
    BXK_Import_Tab_Word = caseACocher("BXK_Import_Tab_Word", QStringLiteral("Texte Word du devis"), true);
    BXK_Import_Tab_Excel =
        caseACocher("BXK_Import_Tab_Excel", QStringLiteral("Feuille de calcul Excel"), true);
    BXK_Import_DocDevis =
        caseACocher("BXK_Import_DocDevis", QStringLiteral("Photos et documents associés au devis"), true);
    BXK_Import_DecomposerF = caseACocher(
        "BXK_Import_DecomposerF",
        QStringLiteral("Importer la décomposition des articles de type F (pièces et main d'oeuvre)"), false);
    Chk_Import_ArtFabDansTexte =
        caseACocher("Chk_Import_ArtFabDansTexte",
                    QStringLiteral("Import articles fabriqués dans le détail affaire"), true);
    const QString libelles[2] = {QStringLiteral("dans descriptif Technique"),
                                 QStringLiteral("dans descriptif Commercial")};
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = forms::named<QRadioButton>(Frm_choix_import, QStringLiteral("OPT_ChoixTypeDescr"));
        m_opt[i]->setProperty("Index", i);
        m_opt[i]->setText(libelles[i]);
        choix->addWidget(m_opt[i]);
    }
    m_opt[0]->setChecked(true);
    lay->addWidget(Frm_choix_import);
    BXK_Import_Tab_Word->installEventFilter(this);
    BXK_Import_Tab_Excel->installEventFilter(this);

    Frm_boutons_ChoixDevis = forms::named<QFrame>(this, QStringLiteral("Frm_boutons_ChoixDevis"));
    auto *barre = new QHBoxLayout(Frm_boutons_ChoixDevis);
    Cmd_Fermer_Devis = forms::named<QPushButton>(Frm_boutons_ChoixDevis, QStringLiteral("Cmd_Fermer_Devis"));
    Cmd_Fermer_Devis->setText(QStringLiteral("&Fermer"));
    Cmd_Fermer_Devis->setToolTip(QStringLiteral("Fermer la fenêtre"));
    barre->addStretch();
    barre->addWidget(Cmd_Fermer_Devis);
    lay->addWidget(Frm_boutons_ChoixDevis);

    FRM_OptDevis = forms::named<QFrame>(jobWindow, QStringLiteral("FRM_OptDevis"));
    FRM_OptDevis->setFrameShape(QFrame::Box);
    FRM_OptDevis->setAutoFillBackground(true);
    auto *opt = new QVBoxLayout(FRM_OptDevis);
    auto *titre = new QLabel(QStringLiteral("Options du devis"), FRM_OptDevis);
    opt->addWidget(titre);
    DBG_OptDevis = forms::named<forms::SpreadGrid>(FRM_OptDevis, QStringLiteral("DBG_OptDevis"));
    DBG_OptDevis->setMaxCols(11);
    DBG_OptDevis->setMaxRows(0);
    DBG_OptDevis->setColumnCellType(1, forms::CellType::CheckBox);
    const char *entetes[] = {"",     "Code", "Libellé", "Qté",    "Unité", "Montant",
                             "Type", "Tab.", "PR",      "Fourn.", "Niv."};
    for (int col = 1; col <= 11; ++col) {
        DBG_OptDevis->setHeaderText(col, QString::fromUtf8(entetes[col - 1]));
        if (col > 1)
            DBG_OptDevis->setColumnLocked(col, true);
    }
    for (int col = 8; col <= 11; ++col)
        DBG_OptDevis->setColHidden(col, true);
    opt->addWidget(DBG_OptDevis, 1);
    auto *boutons = new QHBoxLayout;
    Cmd_ImportOption = forms::named<QPushButton>(FRM_OptDevis, QStringLiteral("Cmd_ImportOption"));
    Cmd_ImportOption->setText(QStringLiteral("&Importer les options"));
    Cmd_AnnulImportOption = forms::named<QPushButton>(FRM_OptDevis, QStringLiteral("Cmd_AnnulImportOption"));
    Cmd_AnnulImportOption->setText(QStringLiteral("A&nnuler"));
    boutons->addWidget(Cmd_ImportOption);
    boutons->addWidget(Cmd_AnnulImportOption);
    boutons->addStretch();
    opt->addLayout(boutons);
    FRM_OptDevis->resize(FRM_OptDevis->sizeHint().expandedTo(QSize(720, 320)));
    FRM_OptDevis->hide();

    connect(Cmd_Fermer_Devis, &QPushButton::clicked, this, [this] { Cmd_Fermer_Devis_Click(); });
    connect(DBG_DEVIS, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_DEVIS_KeyDown(keyCode); });
    connect(DBG_DEVIS, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row > 0)
            DBG_DEVIS_DblClick();
    });
    connect(Cmd_ImportOption, &QPushButton::clicked, this, [this] { Cmd_ImportOption_Click(); });
    connect(Cmd_AnnulImportOption, &QPushButton::clicked, this, [this] { Cmd_AnnulImportOption_Click(); });

    resize(560, 420);
    hide();
    lower();
}

FRM_DEVIS::~FRM_DEVIS() = default;

FRM_DEVIS *FRM_DEVIS::of(QWidget *jobWindow)
{
    if (auto *p = jobWindow->findChild<FRM_DEVIS *>(NomPanneau, Qt::FindDirectChildrenOnly))
        return p;
    return new FRM_DEVIS(jobWindow);
}

bool FRM_DEVIS::modeAjout() const
{
    QVariant v = m_host->property("Mode_Ajout");
    if (!v.isValid())
        v = m_host->property("Mode_Creation");
    return v.toBool();
}

QRadioButton *FRM_DEVIS::OPT_ChoixTypeDescr(int index) const
{
    return m_opt[index == 1 ? 1 : 0];
}

QWidget *FRM_DEVIS::controle(const QString &name) const
{
    return forms::findControl<QWidget>(m_host, name);
}

QString FRM_DEVIS::texte(const QString &control) const
{
    QWidget *w = controle(control);
    if (!w)
        return QString();
    const QMetaObject *mo = w->metaObject();
    const char *prop = mo->indexOfProperty("plainText") >= 0 ? "plainText" : "text";
    return w->property(prop).toString();
}

void FRM_DEVIS::ecrire(const QString &control, const QString &text)
{
    QWidget *w = controle(control);
    if (!w)
        return;
    const QMetaObject *mo = w->metaObject();
    const char *prop = mo->indexOfProperty("plainText") >= 0 ? "plainText" : "text";
    w->setProperty(prop, text);
}

void FRM_DEVIS::montrerOnglet(const QString &tabs, int index)
{
    if (QWidget *w = controle(tabs))
        w->setProperty("currentIndex", index);
}

void FRM_DEVIS::ajouterDescription(const QString &lignes)
{
    if (lignes.isEmpty())
        return;
    if (OPT_ChoixTypeDescr(0)->isChecked())
        ecrire(QStringLiteral("CTX_AFF_DetailOpe"), texte(QStringLiteral("CTX_AFF_DetailOpe")) + lignes);
    else if (OPT_ChoixTypeDescr(1)->isChecked())
        ecrire(QStringLiteral("CTX_AFF_DetailOpeComm"),
               texte(QStringLiteral("CTX_AFF_DetailOpeComm")) + lignes);
}

void FRM_DEVIS::Cmd_Devis_Click()
{
    core::Context &c = core::ctx();
    try {
        if (!core::Ecriture_Autorisee(m_host))
            return;
        if (QWidget *onglets = controle(QStringLiteral("SST_Onglet"));
            onglets && onglets->property("currentIndex").toInt() == 0) {
            if (QWidget *liste = controle(QStringLiteral("DBG_Liste")))
                ui::Donner_Focus(liste);
            return;
        }
        if (texte(QStringLiteral("CTX_TAFF_CodCli")).trimmed().isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Vous devez d'abord saisir le code client !")));
            if (QWidget *w = controle(QStringLiteral("CTX_TAFF_CodCli")))
                ui::Donner_Focus(w);
            return;
        }
        if (!modeAjout() && !texte(QStringLiteral("CTX_AFF_NUMDEV")).isEmpty() && c.Db_Appli &&
            Destockage_Effectue(*c.Db_Appli, texte(QStringLiteral("CTX_AFF_Numaff")))) {
            forms::messageBox(TRAD(QStringLiteral("Des déstockages ont déjà été effectués.")));
            return;
        }
        montrerOnglet(QStringLiteral("SST_DetailOpe"), 0);
        if (OPT_ChoixTypeDescr(1)->isChecked()) {
            if (texte(QStringLiteral("CTX_AFF_DetailOpe")).isEmpty())
                ecrire(QStringLiteral("CTX_AFF_DetailOpe"), QStringLiteral(" "));
            montrerOnglet(QStringLiteral("SST_DetailOpe"), 1);
        }
        if (!c.Db_Devis)
            throw core::AppError(3024, QStringLiteral("Fichier introuvable : ") + c.Rep_Devis + c.Nom_Devis);
        // The list is read again only for another customer (the code exactly as typed).
        const QString client = texte(QStringLiteral("CTX_TAFF_CodCli"));
        if (!m_listeOuverte || client != m_client || DBD_DOS->database() != c.Db_Devis.get()) {
            DBD_DOS->setDatabase(c.Db_Devis.get());
            DBD_DOS->setRecordSource(requeteListeDevis(), {client});
            DBD_DOS->refresh();
            m_client = client;
            m_listeOuverte = true;
        }
        if (!DBD_DOS->hasRecord()) {
            forms::messageBox(TRAD(QStringLiteral("Aucun devis répertorié pour ce client !")));
            return;
        }
        Frm_boutons_ChoixDevis->setGeometry(0, height() - Frm_boutons_ChoixDevis->height(), width(),
                                            Frm_boutons_ChoixDevis->height());
        BXK_Import_Tab_Word->setChecked(true);
        BXK_Import_Tab_Excel->setChecked(true);
        BXK_Import_DocDevis->setChecked(true);
        raise();
        show();
        ui::Donner_Focus(DBG_DEVIS);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFF/cmd_devis_click"), core::currentErrorInfo()));
    }
}

void FRM_DEVIS::Devis_Arriere_Plan()
{
    lower();
}

void FRM_DEVIS::Cmd_Fermer_Devis_Click()
{
    hide();
    lower();
}

void FRM_DEVIS::DBG_DEVIS_DblClick()
{
    int key = Qt::Key_Return;
    DBG_DEVIS_KeyDown(&key);
}

void FRM_DEVIS::DBG_DEVIS_KeyDown(int *keyCode)
{
    const bool entree = *keyCode == Qt::Key_Return || *keyCode == Qt::Key_Enter || *keyCode == 13;
    const bool echap = *keyCode == Qt::Key_Escape || *keyCode == 27;
    if (!entree && !echap)
        return;
    *keyCode = 0;
    if (entree) {
        stock::ouvre_stock();
        lower();
        hide();
        Importation_Devis();
    }
    forms::setScreenPointer(0);
    Devis_Arriere_Plan();
    if (QWidget *w = controle(QStringLiteral("CTX_AFF_NUMDEV")))
        ui::Donner_Focus(w);
    if (entree && DBG_OptDevis->maxRows() > 0) {
        if (forms::messageBox(TRAD(QStringLiteral("Importer des options du devis?")),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            // At its size, within the form, where the quote panel was.
            const QSize taille = FRM_OptDevis->size().boundedTo(m_host->size());
            FRM_OptDevis->setGeometry(QRect(QPoint(std::max(0, std::min(x(), m_host->width() - taille.width())),
                                                   std::max(0, std::min(y(), m_host->height() - taille.height()))),
                                            taille));
            FRM_OptDevis->show();
            FRM_OptDevis->raise();
            ui::Donner_Focus(DBG_OptDevis);
        } else {
            viderOptions();
        }
    }
    montrerOnglet(QStringLiteral("SST_DetailOpe"), OPT_ChoixTypeDescr(1)->isChecked() ? 1 : 0);
}

bool FRM_DEVIS::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == BXK_Import_Tab_Word || watched == BXK_Import_Tab_Excel) &&
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Devis_Arriere_Plan();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void FRM_DEVIS::Import_Liens_Devis(const QString &cle)
{
    core::Context &c = core::ctx();
    try {
        auto gressal = baseDocuments();
        if (!gressal || !c.Db_Loc)
            return;
        const QString numAff = modeAjout() ? QString() : texte(QStringLiteral("CTX_AFF_Numaff"));
        copierLiensDevis(*gressal, *c.Db_Loc, cle, numAff);
    } catch (const std::exception &) {
        core::showTrap(QStringLiteral("Import Doc : ") + core::currentErrorInfo().description);
    }
}

void FRM_DEVIS::Importation_Devis()
{
    core::Context &c = core::ctx();
    try {
        db::Recordset *rs = DBD_DOS->recordset();
        if (!rs || !DBD_DOS->hasRecord())
            return;
        const QString soc = rs->text(QStringLiteral("TDEV_SOC"));
        const qint64 numDoss = rs->value(QStringLiteral("TDEV_NUMDOSS")).toLongLong();
        const qint64 nseq = rs->value(QStringLiteral("TDEV_NSEQ")).toLongLong();
        const QString cle = cleDevis(soc, numDoss, nseq);
        const auto champ = [&](const char *f) { return rs->text(QString::fromLatin1(f)); };

        ecrire(QStringLiteral("CTX_AFF_NUMDEV"), cle);
        ecrire(QStringLiteral("CTX_AFF_MONTANT"),
               forms::numberText(rs->toDouble(QStringLiteral("TDEV_MONTANT")), 2, forms::decimalMark()));
        ecrire(QStringLiteral("CTX_AFF_LibOpe"), champ("TDOS_RESUME"));
        // A quote without a forecast time counts 0 hours.
        ecrire(QStringLiteral("CTX_AFF_TmpsPrev"),
               forms::numberText(rs->toDouble(QStringLiteral("TDEV_TEMPS"))));
        ecrire(QStringLiteral("CTX_AFF_TYPTRAV"), champ("TDOS_TYPE"));
        ecrire(QStringLiteral("CTX_AFF_CAL"), champ("TDOS_CAL"));
        ecrire(QStringLiteral("CTX_AFF_CM"), champ("TDOS_CM"));
        ecrire(QStringLiteral("CTX_AFF_STYPTRAV"), champ("TDOS_STYPTRAV"));
        ecrire(QStringLiteral("CTX_AFF_Immatr"), champ("TDOS_IMMAT"));
        if (!rs->value(QStringLiteral("TDOS_COMPLIDENT")).isNull())
            ecrire(QStringLiteral("CTX_AFF_ComplIdent"), champ("TDOS_COMPLIDENT"));
        // The vehicle file look-up (registrations of more than four characters) belongs to the
        // vehicles of the job window; nothing is looked up here.
        if (texte(QStringLiteral("CTX_AFF_NatVeh")).isEmpty())
            ecrire(QStringLiteral("CTX_AFF_NatVeh"), champ("TDOS_NATVEH"));
        ecrire(QStringLiteral("CTX_TAFF_CONTACT"), champ("TDOS_CONTACT"));
        const QList<QWidget *> libres = m_host->findChildren<QWidget *>(QStringLiteral("CTX_TAFF_USER"));
        for (int n = 1; n <= 15; ++n) {
            const QString v = rs->text(QStringLiteral("TDOS_USER%1").arg(n));
            if (v.isEmpty())
                continue;
            for (QWidget *w : libres)
                if (w->property("Index").toInt() == n - 1)
                    w->setProperty("text", v);
        }

        if (BXK_Import_DocDevis->isChecked())
            Import_Liens_Devis(cle);
        else if (modeAjout() && c.Db_Loc)
            viderLiensEnAttente(*c.Db_Loc);

        const QString chemin = ui::Rech_Doc_Devis(c.Rep_Devis, nomDocDevis(soc, numDoss, nseq));
        if (chemin.isEmpty() || !QFile::exists(chemin)) {
            forms::messageBox(
                TRAD(QStringLiteral("Document du devis introuvable : seul l'en-tête du devis a été "
                                    "importé.")));
            return;
        }
        forms::setScreenPointer(11);
        word::Application app;
        word::Document *doc = app.open(chemin, true);

        double mag = 0, fou = 0, mo = 0;
        DBG_OptDevis->setMaxRows(0);
        if (BXK_Import_Tab_Word->isChecked()) {
            Nomenclatures n(c.Rep_Stock.isEmpty() ? nullptr : c.Db_Stock.get(),
                            c.Rep_Planning.isEmpty() ? nullptr : c.Db_Planning.get());
            // The rate of the parameters' VAT code, found by its code among the family's codes.
            const int codeTva = core::Index_Tableau(c.ParamG_CODTVA, c.Tab_TTVA_Code);
            const double tauxDefaut =
                codeTva >= 0 && codeTva < c.Tab_TTVA_Taux.size() ? double(c.Tab_TTVA_Taux.at(codeTva)) : 0.0;
            ChoixImport choix{Chk_Import_ArtFabDansTexte->isChecked(),
                              OPT_ChoixTypeDescr(1)->isChecked() ? 1 : 0};
            TableauxDevis t;
            try {
                t = Import_tableaux(*doc, n, choix, texte(QStringLiteral("CTX_AFF_Numaff")), tauxDefaut);
            } catch (const std::exception &) {
                // Said, and nothing half-read reaches the buffer; the text is taken all the same.
                core::showTrap(
                    core::trapText(QStringLiteral("Proc. FAFF/Import tableaux"), core::currentErrorInfo()));
                t = TableauxDevis{};
            }
            mag = t.totMag, fou = t.totFou, mo = t.totMo;
            if (t.lu) {
                if (t.optionsTrouvees)
                    FRM_OptDevis->raise();
                DBG_OptDevis->setMaxRows(int(t.options.size()));
                for (int row = 1; row <= t.options.size(); ++row) {
                    const LigneOption &o = t.options.at(row - 1);
                    DBG_OptDevis->setCellValue(row, 1, false);
                    DBG_OptDevis->setCellText(row, 2, o.code);
                    DBG_OptDevis->setCellText(row, 3, o.libelle);
                    DBG_OptDevis->setCellText(row, 4, forms::numberText(o.qte));
                    DBG_OptDevis->setCellText(row, 5, o.unite);
                    DBG_OptDevis->setCellText(row, 6, forms::numberText(o.montant));
                    DBG_OptDevis->setCellText(row, 7, o.genre);
                    DBG_OptDevis->setCellValue(row, 8, o.numTab);
                    if (o.genre == QLatin1String("A")) {
                        DBG_OptDevis->setCellValue(row, 9, o.prixRevient);
                        DBG_OptDevis->setCellText(row, 10, o.codFourn);
                    }
                    DBG_OptDevis->setCellValue(row, 11, o.memeNiveau);
                }
                double heures = t.heures;
                if (BXK_Import_DecomposerF->isChecked())
                    heures = Decomposer_ArticlesF(n, t, compteurGamme);
                ecrire(QStringLiteral("CTX_AFF_TmpsPrev"), forms::numberText(heures));
                QString lignes;
                for (const QString &l : t.lignesDescription)
                    lignes += QStringLiteral("\r\n") + l;
                ajouterDescription(lignes);
            }
            ecrireTampon(*c.Db_Loc, t.matieres, t.mo);
        } else {
            // The lines of an earlier quote never follow this one into the job.
            ecrireTampon(*c.Db_Loc, {}, {});
        }
        ecrire(QStringLiteral("CTX_TOTMAG"), forms::numberText(mag));
        ecrire(QStringLiteral("CTX_TOTFOU"), forms::numberText(fou));
        ecrire(QStringLiteral("CTX_TOTMO"), forms::numberText(mo));

        const QString texteWord = texteDevis(*doc);
        const QString cible = OPT_ChoixTypeDescr(0)->isChecked() ? QStringLiteral("CTX_AFF_DetailOpe")
                                                                 : QStringLiteral("CTX_AFF_DetailOpeComm");
        ecrire(cible, texteWord + QStringLiteral("\r\n") + texte(cible));
        app.quit();

        c.Db_Devis->execute(
            QStringLiteral("UPDATE TDEV SET TDEV_DATREL = NULL WHERE TDEV_SOC = ? AND TDEV_NUMDOSS = ? "
                           "AND TDEV_NSEQ = ?"),
            {soc, numDoss, nseq});
        m_host->setProperty("Devis_Importe", true);
        Q_EMIT devisImporte();
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFF/Importation devis"), core::currentErrorInfo()));
    }
}

void FRM_DEVIS::Cmd_ImportOption_Click()
{
    core::Context &c = core::ctx();
    try {
        if (!core::Ecriture_Autorisee(m_host))
            return;
        QList<LigneOption> lignes;
        for (int row = 1; row <= DBG_OptDevis->maxRows(); ++row) {
            const auto nombre = [&](int col) {
                return core::Texte_Vers_Num(DBG_OptDevis->cellText(row, col)).toDouble();
            };
            LigneOption o;
            o.coche = DBG_OptDevis->cellValue(row, 1).toBool();
            o.code = DBG_OptDevis->cellText(row, 2);
            o.libelle = DBG_OptDevis->cellText(row, 3);
            o.qte = nombre(4);
            o.montant = nombre(6);
            o.genre = DBG_OptDevis->cellText(row, 7);
            o.numTab = qint64(nombre(8));
            o.prixRevient = nombre(9);
            o.codFourn = DBG_OptDevis->cellText(row, 10);
            o.memeNiveau = DBG_OptDevis->cellValue(row, 11).toBool();
            lignes.append(o);
        }
        Nomenclatures n(c.Rep_Stock.isEmpty() ? nullptr : c.Db_Stock.get(), nullptr);
        const ResultatOptions r = importerOptions(lignes, n);
        ajouterTampon(*c.Db_Loc, r.matieres, r.mo);
        ajouterDescription(r.texteDescription);
        const std::pair<double, const char *> totaux[] = {{r.heures, "CTX_AFF_TmpsPrev"},
                                                          {r.montant, "CTX_AFF_MONTANT"},
                                                          {r.totMag, "CTX_TOTMAG"},
                                                          {r.totFou, "CTX_TOTFOU"},
                                                          {r.totMo, "CTX_TOTMO"}};
        for (const auto &[total, champ] : totaux) {
            if (total == 0)
                continue;
            const QString nom = QString::fromLatin1(champ);
            ecrire(nom, forms::numberText(lireNombre(texte(nom)) + total));
        }
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFF/Cmd_ImportOption_Click"), core::currentErrorInfo()));
    }
    viderOptions();
}

void FRM_DEVIS::Cmd_AnnulImportOption_Click()
{
    viderOptions();
}

void FRM_DEVIS::viderOptions()
{
    // The options ticked are taken into the job's fields or given up: the grid holds nothing
    // of the job's entry any more, and its ticks are no change left to save.
    FRM_OptDevis->hide();
    DBG_OptDevis->setMaxRows(0);
    DBG_OptDevis->setChangeMade(false);
}

FRM_DEVIS::Import FRM_DEVIS::preparerImport(const QString &numAff)
{
    core::Context &c = core::ctx();
    Import import;
    if (!core::Ecriture_Autorisee(m_host))
        return import;
    if (BXK_Import_Tab_Word->isChecked()) {
        import.tableaux = true;
        // Asked before anything is written: nothing of the job goes without a No.
        if (!numAff.isEmpty() && affaireADesPrevisions(*c.Db_Appli, numAff))
            import.garder =
                forms::messageBox(
                    QStringLiteral("Des matières et M.Oeuvre prévisionnelles existent pour cette affaire ...\n"
                                   "Désirez-vous conserver ces éléments ?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
        if (!import.garder && !c.Rep_Stock.isEmpty() && stock::ouvre_stock())
            import.stock = c.Db_Stock.get();
    }
    if (BXK_Import_Tab_Excel->isChecked() && DBD_DOS->hasRecord() && !c.Rep_Devis.isEmpty())
        import.cleClasseurs = cleClasseurDevis(DBD_DOS->value(QStringLiteral("TDEV_SOC")).toString(),
                                               DBD_DOS->value(QStringLiteral("TDEV_NUMDOSS")).toLongLong());
    return import;
}

std::optional<double> FRM_DEVIS::ecrireImport(const Import &import, const QString &numAff)
{
    if (!import.tableaux)
        return std::nullopt;
    core::Context &c = core::ctx();
    return deplacerTampon(*c.Db_Appli, *c.Db_Loc, import.stock, import.stock ? c.Rs_TARTI.get() : nullptr,
                          numAff, import.garder, false);
}

void FRM_DEVIS::finirImport(const Import &import, const QString &numAff, std::optional<double> heures)
{
    core::Context &c = core::ctx();
    try {
        if (import.tableaux) {
            ecrireTampon(*c.Db_Loc, {}, {});
            if (heures)
                ecrire(QStringLiteral("CTX_AFF_TmpsPrev"), forms::numberText(*heures));
        }
        if (!import.cleClasseurs.isEmpty()) {
            // Into the folder of the files beside the program's database, said when unreachable.
            QString erreur;
            const QString dossier = core::Rep_Fichiers_Appli(&erreur);
            if (!erreur.isEmpty())
                throw core::AppError(76, erreur);
            copierClasseurs(c.Rep_Devis, dossier, import.cleClasseurs, numAff);
        }
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFF/importer_données_devis"), core::currentErrorInfo()));
    }
}

void FRM_DEVIS::importer_données_devis(const QString &numAff)
{
    core::Context &c = core::ctx();
    std::optional<Import> import;
    std::optional<double> heures;
    try {
        import = preparerImport(numAff);
        db::Transaction t(*c.Db_Appli);
        heures = ecrireImport(*import, numAff);
        t.commit();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFF/importer_données_devis"), core::currentErrorInfo()));
        return;
    }
    finirImport(*import, numAff, heures);
}

void FRM_DEVIS::Maj_Lien_Doc_Devis(const QString &numAff)
{
    core::Context &c = core::ctx();
    try {
        if (texte(QStringLiteral("CTX_AFF_NUMDEV")).isEmpty() || !c.Db_Loc)
            return;
        if (!core::Ecriture_Autorisee(m_host))
            return;
        auto gressal = baseDocuments();
        if (!gressal)
            return;
        ecrireLiensEnAttente(*gressal, *c.Db_Loc, numAff);
    } catch (const std::exception &) {
        core::showTrap(QStringLiteral("Maj lien doc devis: ") + core::currentErrorInfo().description);
    }
}

void Cmd_Devis_Click(QWidget *jobWindow)
{
    FRM_DEVIS::of(jobWindow)->Cmd_Devis_Click();
}

void importer_données_devis(QWidget *jobWindow, const QString &numAff)
{
    FRM_DEVIS::of(jobWindow)->importer_données_devis(numAff);
}

void Maj_Lien_Doc_Devis(QWidget *jobWindow, const QString &numAff)
{
    FRM_DEVIS::of(jobWindow)->Maj_Lien_Doc_Devis(numAff);
}

} // namespace jobs
