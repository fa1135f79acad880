// The header of the delivery-note window: the job of a new note and its lines still to deliver,
// the job's and customer's data, the reload of a note's lines, the header fields' keys and
// checks, the total and the weight, and the buttons to the job, the customer, the documents and
// the remaining deliveries.
#include "delivery/fbli.h"
#include "delivery/fblirestes.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/gword.h"
#include "reference/montantligne.h"
#include "standard_jobs/faffstd.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"
#include "ui/windows.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace delivery {

using core::TRAD;

namespace {

// Fills a grid's rows by code with its model silent, then tells the view once: one repaint for
// the whole fill rather than one per cell.
template <typename Fill> void remplirEnBloc(forms::SpreadGrid *grid, int rows, Fill &&fill)
{
    const bool peint = grid->redraw();
    grid->setRedraw(false);
    QAbstractItemModel *modele = grid->view()->model();
    {
        const QSignalBlocker silence(modele);
        fill();
    }
    if (rows > 0)
        Q_EMIT modele->dataChanged(modele->index(0, 0), modele->index(rows - 1, grid->maxCols() - 1));
    grid->setRedraw(peint);
}

const QString kProjetDocuments = QStringLiteral("ZURK-BLSTD");

QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A failure of a handler: its trap, "Proc. FBLI/<name> : <description> (<number>)".
void piegeFBLI(const char *procedure)
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FBLI/") + QLatin1String(procedure), core::currentErrorInfo()));
}

} // namespace

// --- Building

void FBLI::construireEntete()
{
    construireLignes();
    connect(DBC_BLI_NumAff, &QComboBox::activated, this, [this](int) { DBC_BLI_NumAff_Click(); });
    // Enter in these boxes does what their own handler says, not the move to the next field.
    for (QWidget *w : {static_cast<QWidget *>(DBC_BLI_NumAff), static_cast<QWidget *>(CTX_BLI_Poids),
                       static_cast<QWidget *>(CTX_BLI_Notes)})
        forms::setEnterMovesFocus(w, false);
    ui::installNumberField(CTX_TBLI_FraisPort);
    ui::installNumberField(CTX_BLI_NbrColis, 0);
    ui::installNumberField(CTX_BLI_Poids);
    for (QWidget *w :
         QList<QWidget *>{DBC_BLI_NumAff, CTX_BLI_DatBL, CTX_TBLI_FraisPort, CTX_BLI_NbrColis, CTX_BLI_Poids,
                          CTX_BLI_Notes, DBC_TBLI_ModExp, DBC_TBLI_Transporteur, CTX_DEB1, CTX_FIN1})
        w->installEventFilter(this);
    DBG_Detail->view()->installEventFilter(this);
    connect(Cmd_Poids, &QPushButton::clicked, this, &FBLI::Cmd_Poids_Click);
    connect(CMD_AFFAIRE, &QPushButton::clicked, this, &FBLI::CMD_AFFAIRE_Click);
    connect(CMD_CLIENT, &QPushButton::clicked, this, &FBLI::CMD_CLIENT_Click);
    connect(Cmd_EnCours, &QPushButton::clicked, this, [this] { Cmd_EnCours_Click(); });
    connect(Cmd_Images, &QPushButton::clicked, this, &FBLI::Cmd_Images_Click);
    connect(Cmd_Voir, &QPushButton::clicked, this, &FBLI::Cmd_Voir_Click);
}

void FBLI::verrouillerDate(bool locked)
{
    CTX_BLI_DatBL->setReadOnly(locked);
    // F4 opens the date picker only on a box that may be written.
    forms::setDateField(CTX_BLI_DatBL, !locked);
}

void FBLI::remplirChoixAffaires()
{
    const QSignalBlocker silence(DBC_BLI_NumAff);
    DBC_BLI_NumAff->clearRows();
    db::Recordset *rs = DBD_AFFCHOIX->recordset();
    if (!rs)
        return;
    // The combo's rows follow the record control's: row i is its record at position i.
    for (DBD_AFFCHOIX->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QDate creee = rs->toDate(QStringLiteral("TAFS_DatCrea"));
        DBC_BLI_NumAff->addRow({rs->text(QStringLiteral("TAFS_Numaff")),
                                rs->text(QStringLiteral("TAFS_CodCli")),
                                creee.isValid() ? creee.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                rs->text(QStringLiteral("TAFS_LibOpe"))});
    }
    DBD_AFFCHOIX->moveFirst();
}

// --- The job choice

void FBLI::DBC_BLI_NumAff_Click()
{
    try {
        db::Recordset *rs = DBD_AFFCHOIX->recordset();
        if (!rs)
            return;
        if (!DBC_BLI_NumAff->currentText().isEmpty() && DBC_BLI_NumAff->listIndex() >= 0) {
            DBD_AFFCHOIX->moveTo(DBC_BLI_NumAff->listIndex());
            CTX_CodCli->setText(rs->text(QStringLiteral("TAFS_CodCli")));
            CTX_RSClient->setText(rs->text(QStringLiteral("TAFS_NomClient")));
            CTX_Resume->setText(rs->text(QStringLiteral("TAFS_LibOpe")));
        }
        CTX_TBLI_Site->setText(rs->eof() || rs->bof() ? QString() : rs->text(QStringLiteral("TAFS_Site")));
        // The note's site is the job's: under multi-site stock a job without one cannot be delivered.
        if (CTX_TBLI_Site->text().isEmpty() && core::ctx().MultiSites) {
            forms::messageBox(
                TRAD(QStringLiteral("Cette affaire ne peut être utilisée, son site n'a pas été renseigné")));
            DBC_BLI_NumAff->setListIndex(-1);
            DBC_BLI_NumAff->setEditText(QString());
        }
    } catch (const std::exception &) {
        piegeFBLI("dbc_bli_numaff_click");
    }
}

void FBLI::DBC_BLI_NumAff_GotFocus()
{
    if (listeVide() && !Mode_Creation && !enAjout())
        ui::Donner_Focus(Cmd_ADD);
}

void FBLI::DBC_BLI_NumAff_LostFocus()
{
    core::Context &c = core::ctx();
    // Once given back after "nothing to insert", the combo's next exit does nothing.
    if (c.Verrou_BLI_NumAff) {
        c.Verrou_BLI_NumAff = false;
        return;
    }
    try {
        const QString numero = DBC_BLI_NumAff->currentText().trimmed();
        CTX_BLI_NumAff->setText(numero);
        refresh_infos();
        if (!numero.isEmpty()) {
            // The lines proposed for an earlier choice go, edits and all.
            DBG_Detail->setMaxRows(0);
            DBD_TAFS_DETAIL->setRecordSource(DBD_TAFS_DETAIL->recordSource(), {numero});
            DBD_TAFS_DETAIL->refresh();
            const QList<LigneALivrer> lignes = lignes_a_livrer(*c.Db_Appli, numero);
            const int nombre = int(lignes.size());
            if (nombre > 0) {
                DBG_Detail->setMaxRows(nombre);
                remplirEnBloc(DBG_Detail, nombre, [&] {
                    for (int row = 1; row <= nombre; ++row) {
                        const LigneALivrer &l = lignes.at(row - 1);
                        DBG_Detail->setCellValue(row, Col_CodArt, l.codArt);
                        DBG_Detail->setCellValue(row, Col_LibArt, l.libArt);
                        DBG_Detail->setCellValue(row, Col_Qte, l.reste());
                        DBG_Detail->setCellValue(row, Col_PUnit, l.punit);
                        DBG_Detail->setCellValue(row, Col_PCRemise, l.pcremise);
                        DBG_Detail->setCellValue(row, Col_PUnit2, l.punit);
                        if (!l.unite.isEmpty())
                            DBG_Detail->setCellValue(row, Col_Unite, l.unite);
                        DBG_Detail->setCellValue(row, Col_NumLigAfs, l.numLigAfs);
                        DBG_Detail->setCellValue(row, Col_NumCmde, l.numCmde);
                        if (!l.datCmde.isNull())
                            DBG_Detail->setCellValue(row, Col_DatCmde, l.datCmde);
                        if (!l.datLivr.isNull())
                            DBG_Detail->setCellValue(row, Col_DatLivr, l.datLivr);
                        // The grid computes nothing itself: the line's amount is written with it.
                        reference::Ecrire_Montant(DBG_Detail, row, colonnesMontant(),
                                                  reference::Montant_Ligne(l.reste(), l.punit, l.pcremise));
                    }
                });
                DBG_Detail->setChangeMade(false);
            } else {
                c.Verrou_BLI_NumAff = true;
                forms::messageBox(TRAD(QStringLiteral("Aucune ligne a insérer pour cette affaire.")));
                ui::Donner_Focus(DBC_BLI_NumAff);
            }
        }
        calcul_total();
    } catch (const std::exception &) {
        piegeFBLI("dbc_bli_numaff_lostfocus");
        ui::Donner_Focus(DBC_BLI_NumAff);
    }
}

// --- The job's data

void FBLI::refresh_infos()
{
    core::Context &c = core::ctx();
    const QString numero = CTX_BLI_NumAff->text();
    if (numero.isEmpty()) {
        CTX_DatAff->clear();
        CTX_Resume->clear();
        return;
    }
    // Each step that fails shows its trap and the next one runs.
    const auto etape = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &) {
            piegeFBLI("refresh_infos");
        }
    };
    bool trouve = false;
    etape([&] { trouve = Rs_TAFS && Rs_TAFS->seek(QStringLiteral("="), {numero}); });
    if (!trouve) {
        forms::beep();
        if (DBC_BLI_NumAff->isVisible()) {
            ui::Donner_Focus(DBC_BLI_NumAff);
            etape([] { ui::Envoi_Touches(QStringLiteral("{F4}")); });
        }
        return;
    }
    QVariant codCli;
    etape([&] {
        const QVariant maj = Rs_TAFS->value(QStringLiteral("TAFS_Datmaj"));
        const QDate date = (maj.isNull() ? Rs_TAFS->value(QStringLiteral("TAFS_DatCrea")) : maj).toDate();
        CTX_DatAff->setText(date.isValid() ? forms::dateText(date) : QString());
        CTX_Resume->setText(Rs_TAFS->text(QStringLiteral("TAFS_LibOpe")));
        codCli = Rs_TAFS->value(QStringLiteral("TAFS_CodCli"));
        CTX_CodCli->setText(texteDe(codCli));
        // The name and site stored with a note are the job's when the note is made; a stored
        // note keeps its own, so that showing it changes nothing of it.
        if (Mode_Creation || enAjout()) {
            const QString nom = Rs_TAFS->text(QStringLiteral("TAFS_NomClient"));
            if (CTX_TBLI_NomClient->text() != nom)
                CTX_TBLI_NomClient->setText(nom);
            const QString site = Rs_TAFS->text(QStringLiteral("TAFS_Site"));
            if (CTX_TBLI_Site->text() != site)
                CTX_TBLI_Site->setText(site);
        }
    });
    PcRemise_Client = 0;
    Categ_Client.clear();
    if (codCli.isNull())
        return;
    bool client = false;
    etape([&] { client = c.Rs_TCLI && c.Rs_TCLI->seek(QStringLiteral("="), {codCli}); });
    if (!client) {
        etape([&] {
            if (c.Rs_TCLI)
                c.Rs_TCLI->moveFirst();
        });
        return;
    }
    etape([&] {
        CTX_RSClient->setText(c.Rs_TCLI->text(QStringLiteral("TCLI_RS")));
        PcRemise_Client = c.Rs_TCLI->toDouble(QStringLiteral("TCLI_Pcremise"));
        Categ_Client = c.Rs_TCLI->text(QStringLiteral("TCLI_CATEG"));
    });
}

// --- The note's lines

void FBLI::refresh_sources()
{
    const core::Context &c = core::ctx();
    CTX_QTEDISP->hide();
    // A change typed into the grid and not yet taken into its lines is kept.
    if (DBG_Detail->changeMade())
        return;
    // The rows go with their cells' locks.
    DBG_Detail->setMaxRows(0);
    const bool aucune = Mode_Creation || enAjout() || listeVide();
    const QString numero = aucune ? QString() : CTX_BLI_NumBL->text();
    DBD_BLI_DETAIL->setDatabase(c.Db_Appli.get());
    DBD_BLI_DETAIL->setRecordSource(DBD_BLI_DETAIL->recordSource(), {numero});
    // Invoiced rows are read-only; the invoiced mark of an invoiced return stays open.
    // A note being made has no invoiced line, whatever it holds.
    Tout_Facture = !aucune;
    if (c.Db_Appli && !aucune) {
        // The lines are read once into the grid, which holds them from then on.
        const auto lecture =
            c.Db_Appli->openRecordset(DBD_BLI_DETAIL->recordSource(), {numero}, db::OpenMode::ReadOnly);
        db::Recordset *rs = lecture.get();
        QList<int> colonnes, champs;
        for (int col = 1; col <= DBG_Detail->maxCols(); ++col) {
            const QString champ = DBG_Detail->columnDataField(col);
            const int index = champ.isEmpty() ? -1 : rs->fieldIndex(champ);
            if (index >= 0) {
                colonnes.append(col);
                champs.append(index);
            }
        }
        // The rows counted by reading them to the last, then set from the first into the grid
        // sized once.
        int nombre = 0;
        if (!rs->eof()) {
            rs->moveLast();
            nombre = rs->recordCount();
            rs->moveFirst();
        }
        const int colonnesGrille = DBG_Detail->maxCols();
        DBG_Detail->setMaxRows(nombre);
        remplirEnBloc(DBG_Detail, nombre, [&] {
            for (int row = 1; row <= nombre && !rs->eof(); ++row, rs->moveNext()) {
                for (int i = 0; i < colonnes.size(); ++i)
                    DBG_Detail->setCellValue(row, colonnes.at(i), rs->value(champs.at(i)));
                // The values as the cells hold them (rounded to their columns).
                const QVariant qte = DBG_Detail->cellValue(row, Col_Qte);
                const QVariant punit = DBG_Detail->cellValue(row, Col_PUnit);
                const double quantite = qte.toDouble();
                reference::Ecrire_Montant(DBG_Detail, row, colonnesMontant());
                // A stored line keeps its article; its prices are the stored one twice; the
                // invoiced mark of a return may be ticked.
                DBG_Detail->setCellValue(row, Col_QteInit, quantite);
                DBG_Detail->setCellValue(row, Col_PUnit2, punit);
                if (DBG_Detail->cellValue(row, Col_Facture).toBool()) {
                    for (int col = 1; col <= colonnesGrille; ++col)
                        DBG_Detail->setCellLocked(row, col, true);
                } else {
                    DBG_Detail->setCellLocked(row, Col_CodArt, true);
                    Tout_Facture = false;
                }
                if (quantite < 0)
                    DBG_Detail->setCellLocked(row, Col_Facture, false);
            }
        });
    }
    DBG_Detail->setChangeMade(false);
    if (DBG_Detail->maxRows() >= 1)
        DBG_Detail->setActiveCell(1, DBG_Detail->cellLocked(1, Col_CodArt) ? Col_Qte : Col_CodArt);

    // The job's data: the one shown with the note, or none.
    if (aucune) {
        for (forms::TextBox *t : {CTX_CodCli, CTX_RSClient, CTX_DatAff, CTX_Resume})
            t->clear();
    } else {
        CTX_RSClient->setText(DBD_BLI->value(QStringLiteral("TBLI_NomClient")).toString());
        CTX_CodCli->clear();
    }
    calcul_total();
    refresh_infos();
    DBD_TAFS_DETAIL->setRecordSource(DBD_TAFS_DETAIL->recordSource(), {CTX_BLI_NumAff->text()});
    DBD_TAFS_DETAIL->refresh();
    verrouillerDate(Mode_Creation || Droits_Fenetre < core::Acces_Complet);
}

// --- Total and weight

void FBLI::calcul_total()
{
    try {
        double total = 0;
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
            if (!DBG_Detail->cellText(row, Col_CodArt).trimmed().isEmpty() && !DBG_Detail->rowHidden(row))
                total += reference::Montant_Compte(DBG_Detail, row, colonnesMontant());
        const QString port = CTX_TBLI_FraisPort->text();
        if (!port.trimmed().isEmpty())
            total += core::Val_Decimal(port);
        CTX_TotalBL->setText(core::Format_Nombre(total, QStringLiteral("# ### ##0.00")).trimmed());
    } catch (const std::exception &) {
        piegeFBLI("calcul_total");
    }
}

void FBLI::Cmd_Poids_Click()
{
    core::Context &c = core::ctx();
    try {
        double poids = 0;
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
            const QString code = DBG_Detail->cellText(row, Col_CodArt).trimmed();
            if (code.isEmpty() || DBG_Detail->rowHidden(row))
                continue;
            if (!c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
                forms::messageBox(TRAD(QStringLiteral("L'article <")) + code +
                                  TRAD(QStringLiteral("> n'existe plus !")));
                return;
            }
            const QVariant unitaire = c.Rs_TARTI->value(QStringLiteral("TARTI_POIDS"));
            if (unitaire.isNull())
                throw core::AppError(
                    core::ErrInvalidCall,
                    QStringLiteral("Le poids de l'article <%1> n'est pas renseigné").arg(code));
            poids += DBG_Detail->cellValue(row, Col_Qte).toDouble() * unitaire.toDouble();
        }
        CTX_BLI_Poids->setText(poids != 0
                                   ? core::Format_Nombre(poids, QStringLiteral("# ### ##0.000")).trimmed()
                                   : QStringLiteral("0"));
        ui::Donner_Focus(CTX_BLI_Poids);
    } catch (const std::exception &) {
        piegeFBLI("cmd_poids");
    }
}

// --- The linked windows

void FBLI::CMD_AFFAIRE_Click()
{
    if (!DBD_AFS->hasRecord() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    core::Context &c = core::ctx();
    Retour_Affaire = true;
    c.Appel_Externe = true;
    c.Appel_NumAff = CTX_BLI_NumAff->text();
    standard_jobs::ouvrirFAFFSTD();
}

void FBLI::CMD_CLIENT_Click()
{
    const QString code = CTX_CodCli->text();
    if (code.isEmpty())
        return;
    core::Context &c = core::ctx();
    Retour_Client = true;
    c.Appel_CodeCli = code;
    c.Appel_Externe = true;
    customers::ouvrirFCLIVSK();
}

bool FBLI::Cmd_EnCours_Click()
{
    core::Context &c = core::ctx();
    try {
        forms::WaitCursor attente;
        if (!c.Db_Appli || !c.Db_Loc)
            throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Base de données non ouverte"));
        remplir_encours(*c.Db_Appli, c.Db_Stock.get(), *c.Db_Loc);
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        piegeFBLI("cmd_encours_click");
        return false;
    }
    forms::setScreenPointer(0);
    if (core::services().Ouvrir_FENCOURS)
        core::services().Ouvrir_FENCOURS();
    return true;
}

void FBLI::Cmd_Images_Click()
{
    const QString numero = CTX_BLI_NumBL->text();
    // A note being created has no number to link documents to.
    if (numero.isEmpty()) {
        forms::beep();
        return;
    }
    try {
        ui::Appel_Liens_Doc(kProjetDocuments, numero);
    } catch (const std::exception &) {
        piegeFBLI("cmd_images_click");
    }
}

void FBLI::Cmd_Voir_Click()
{
    try {
        if (SST_Onglet->tab() == 0) {
            affiche_onglet(0);
            return;
        }
        if (listeVide() && !enAjout() && !Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        if (enAjout() || Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(DBC_BLI_NumAff);
            return;
        }
        // Where "E&diter" saves it: beside the program's database, or in its documents folder.
        const QString numero = CTX_BLI_NumBL->text();
        const QString dossier = ui::Dossier_Fichiers_Appli();
        const QString fichier =
            dossier.isEmpty() ? QString() : ui::Rech_Doc(dossier, numero.mid(2) + QStringLiteral(".BLI"));
        if (fichier.isEmpty() || !QFile::exists(fichier)) {
            forms::messageBox(TRAD(QStringLiteral("L'édition du BL n'a pas été effectuée.")));
            return;
        }
        // A read-only profile is shown a copy: what it changes never reaches the stored note.
        const bool lecture = Droits_Fenetre < core::Acces_Complet;
        const QString montre = lecture ? ui::Copie_Lecture(fichier) : fichier;
        if (montre.isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("L'édition du BL n'a pas été effectuée.")));
            return;
        }
        office::GWORD &w = office::Obj_Word();
        if (!w.W_CreationObjet(Word_BL))
            return;
        w.W_FenAppAfficher(Word_BL);
        w.W_FenAppRestauration(Word_BL);
        if (lecture)
            w.W_FichierOuvrirRO(Word_BL, montre);
        else
            w.W_FichierOuvrir(Word_BL, montre);
        if (!Word_BL->hasActiveDocument())
            return;
        w.W_DebutDocument(Word_BL);
        QString error;
        if (!Word_BL->activateWord(&error))
            forms::messageBox(error);
    } catch (const std::exception &) {
        piegeFBLI("Cmd_Voir_click");
    }
}

// --- The header fields' keys and focus

void FBLI::CTX_BLI_DatBL_LostFocus()
{
    const QString text = CTX_BLI_DatBL->text().trimmed();
    if (text.isEmpty())
        return;
    const QDate d = forms::parseDate(text);
    if (d.isValid()) {
        const QString court = forms::dateText(d);
        if (CTX_BLI_DatBL->text() != court)
            CTX_BLI_DatBL->setText(court);
        return;
    }
    if (core::ctx().Calendrier_Actif)
        return;
    forms::messageBox(TRAD(QStringLiteral("Date incorrecte")));
    ui::Donner_Focus(CTX_BLI_DatBL);
}

void FBLI::Champ_Nombre_LostFocus(forms::TextBox *field)
{
    if (field->text().trimmed().isEmpty())
        field->setText(QStringLiteral("0"));
    if (field == CTX_TBLI_FraisPort)
        calcul_total();
}

bool FBLI::filtreEntete(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int code = forms::keyCode(k);
        const bool entree = code == forms::KeyReturn;
        if (watched == DBC_BLI_NumAff && entree) {
            if (DBC_BLI_NumAff->currentText().isEmpty() && Mode_Creation)
                forms::beep();
            else
                focusNextChild();
            return true;
        }
        if (watched == CTX_BLI_Poids && entree) {
            focusNextChild();
            premiere_cellule();
            return true;
        }
        if (watched == CTX_BLI_Notes && entree) {
            ui::Donner_Focus(DBC_TBLI_ModExp);
            return true;
        }
        if ((watched == DBC_TBLI_ModExp || watched == DBC_TBLI_Transporteur) && code == forms::KeyEscape) {
            auto *combo = static_cast<forms::DataCombo *>(watched);
            combo->setBoundText(QVariant());
            combo->setEditText(QString());
            combo->setDataChanged(true);
            return true;
        }
        return false;
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (m_dansFocus || m_unloaded || !m_loaded ||
        (type == QEvent::FocusOut &&
         (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)))
        return false;
    m_dansFocus = true;
    struct Fin {
        bool &flag;
        ~Fin() { flag = false; }
    } fin{m_dansFocus};
    if (type == QEvent::FocusIn) {
        if (watched == DBG_Detail->view())
            DBG_Detail_GotFocus();
        else if (watched == DBC_BLI_NumAff)
            DBC_BLI_NumAff_GotFocus();
        else if (watched == CTX_TBLI_FraisPort || watched == CTX_BLI_NbrColis || watched == CTX_BLI_Poids ||
                 watched == CTX_BLI_Notes)
            ui::Selection_Texte(static_cast<QWidget *>(watched));
        else if (watched == CTX_DEB1 || watched == CTX_FIN1) {
            // The grid's own entry runs here: this handler's focus moves are no entries.
            if (ui::Donner_Focus(DBG_Detail))
                DBG_Detail_GotFocus();
        }
        return false;
    }
    if (watched == DBC_BLI_NumAff && DBC_BLI_NumAff->isVisible() &&
        !(DBC_BLI_NumAff->view() && DBC_BLI_NumAff->view()->isVisible()))
        DBC_BLI_NumAff_LostFocus();
    else if (watched == CTX_BLI_DatBL)
        CTX_BLI_DatBL_LostFocus();
    else if (watched == CTX_TBLI_FraisPort || watched == CTX_BLI_NbrColis)
        Champ_Nombre_LostFocus(static_cast<forms::TextBox *>(watched));
    return false;
}

} // namespace delivery
