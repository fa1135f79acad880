// The stock operations of the bill of materials: reservation, lift and allocation, withdrawal
// and restock, per-unit withdrawal and the deletion of lines. Each line's stock calls, its
// purchase request and its TNOM row are one transaction on the stock database, with the
// program's and the purchasing databases attached to it; questions and the lot split come first.
#include "bom/faffnom.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "stock/reservation.h"
#include "stock/sortie.h"
#include "ui/valuehelpers.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace bom {

using core::TRAD;
using forms::named;

namespace {

const QString AliasAppli = QStringLiteral("nomapp");
const QString AliasAchats = QStringLiteral("nomach");

// Columns of the unit panel.
enum ColonneUnite { UN_NUMERO = 1, UN_IMMAT, UN_COMPL, UN_LIVR, UN_CHOIX, UN_ID };

// The program's and the purchasing databases reached from the stock database's connection for
// as long as an operation lasts.
class Attaches
{
public:
    Attaches()
        : m_attaches(*core::ctx().Db_Stock)
    {
        core::Context &c = core::ctx();
        appli = m_attaches.attach(*c.Db_Appli, AliasAppli);
        baseAchats = c.Db_Stock.get();
        if (!c.Rep_Achats.isEmpty() && c.Db_Achats) {
            try {
                achats = m_attaches.attach(*c.Db_Achats, AliasAchats);
            } catch (const db::DbError &) {
                // A purchasing database the stock's connection cannot reach (another engine or
                // server): its requests are written on their own.
                core::logTrap(core::currentErrorInfo());
                baseAchats = c.Db_Achats.get();
            }
        }
    }
    Attaches(const Attaches &) = delete;
    Attaches &operator=(const Attaches &) = delete;

    QString appli, achats;
    // Where the purchase requests are written, `achats` being the prefix of their tables there.
    db::Database *baseAchats = nullptr;

private:
    db::Attachments m_attaches;
};

// Runs one line's writes in one transaction on the stock database: committed when `f` returns
// true, undone when it returns false or throws (the failure shown as the procedure's trap).
bool transactionLigne(const char *procedure, const std::function<bool()> &f)
{
    db::Database &stock = *core::ctx().Db_Stock;
    const int profondeur = stock.transactionDepth();
    auto annuler = [&] {
        while (stock.transactionDepth() > profondeur) {
            try {
                stock.rollback();
            } catch (const std::exception &) {
                core::logTrap(core::currentErrorInfo());
                break;
            }
        }
    };
    try {
        stock.beginTrans();
        if (!f()) {
            annuler();
            return false;
        }
        stock.commitTrans();
        return true;
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        annuler();
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFFNOM/") + QLatin1String(procedure), e));
        return false;
    }
}

// The state of a TNOM line as written back.
struct EtatLigne {
    QString destocke;
    qint64 multR = 0, multS = 0;
    bool affecte = false;
};

// Writes the line's state; a line no longer in TNOM (deleted by another workstation) undoes the
// line's stock with it.
void ecrireLigne(const Attaches &a, qint64 id, const EtatLigne &e)
{
    const int n = core::ctx().Db_Stock->execute(
        QStringLiteral(
            "UPDATE %1TNOM SET TNOM_Destocke = ?, TNOM_MultR = ?, TNOM_MultS = ?, TNOM_Affecte = ? "
            "WHERE TNOM_Id = ?")
            .arg(a.appli),
        {e.destocke, e.multR, e.multS, e.affecte, id});
    if (n == 0)
        throw core::AppError(db::ErrNoCurrentRecord, TRAD(QStringLiteral("La ligne n'existe plus")));
}

// The stock-exit request of one movement of the window (its fixed entries set at load).
void demandeSortie(const QString &codart, double qte, const QString &imp1)
{
    core::Context &c = core::ctx();
    c.Sortie_CodArt = codart;
    c.Sortie_Qte = qte;
    c.Sortie_Date = QDate::currentDate();
    c.Sortie_Imp1 = imp1;
    c.Sortie_PU = 0;
    c.Sortie_QteDisp = 0;
    c.Sortie_MajInv = false;
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
}

// Whether the article is in the stock file; when it is not, the engine's refusal (and its
// message) comes at once, outside any transaction.
bool articleConnu(const QString &codart)
{
    core::Context &c = core::ctx();
    if (c.Rs_TARTI && c.Rs_TARTI->seek(QStringLiteral("="), {codart}))
        return true;
    double q = 0, disp = 0, res = 0;
    if (c.Rs_TARTI)
        stock::ST_res0(*c.Rs_TARTI, codart, q, disp, res);
    return false;
}

bool reserver(const QString &codart, double qte)
{
    core::Context &c = core::ctx();
    double q = qte, disp = 0, res = 0;
    return c.Rs_TARTI && stock::ST_res0(*c.Rs_TARTI, codart, q, disp, res);
}

// The window's trap: the failure shown with the procedure's name.
template <typename F> void piegeStock(const char *procedure, F f)
{
    try {
        f();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFFNOM/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

double arrondi(double x)
{
    return ui::Arrondi(x, core::ctx().Stock_NBRDEC);
}

QString deuxChiffres(qint64 n)
{
    return QString(QStringLiteral("00") + QString::number(n)).right(2);
}

} // namespace

// --- Buttons and panel

void FAFFNOM::creerBoutonsStock(QHBoxLayout *bar, QVBoxLayout *layout)
{
    auto bouton = [this](QWidget *parent, const char *name, const QString &text, const QString &tip) {
        auto *b = named<QPushButton>(parent, QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    Cmd_Reserver =
        bouton(this, "Cmd_Reserver", QStringLiteral("&Réserv."),
               QStringLiteral("Réservation des pièces (et création éventuelle de demandes d'achat)"));
    Cmd_Dereserver =
        bouton(this, "Cmd_Dereserver", QStringLiteral("&Lever"), QStringLiteral("Lever les réservations"));
    Cmd_AffecterRes = bouton(this, "Cmd_AffecterRes", QStringLiteral("Affecter"),
                             QStringLiteral("Affecter les réservations"));
    const char *textes[] = {"&Déstock", "Restocker"};
    const char *bulles[] = {"Effectuer les sorties de stock",
                            "Annuler les déstockages (réintégration en stock)"};
    for (QPushButton *b : {Cmd_Reserver, Cmd_Dereserver, Cmd_AffecterRes})
        bar->addWidget(b);
    for (int i = 0; i < 2; ++i) {
        QPushButton *b =
            bouton(this, "Cmd_Stock", QString::fromUtf8(textes[i]), QString::fromUtf8(bulles[i]));
        b->setProperty("Index", i);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Stock_Click(i); });
        bar->addWidget(b);
        m_stock.append(b);
    }
    connect(Cmd_Reserver, &QPushButton::clicked, this, &FAFFNOM::Cmd_Reserver_Click);
    connect(Cmd_Dereserver, &QPushButton::clicked, this, &FAFFNOM::Cmd_Dereserver_Click);
    connect(Cmd_AffecterRes, &QPushButton::clicked, this, &FAFFNOM::Cmd_AffecterRes_Click);

    Frm_DetAff = named<forms::PictureBox>(this, QStringLiteral("Frm_DetAff"));
    auto *v = new QVBoxLayout(Frm_DetAff);
    DBG_DetAff = named<forms::SpreadGrid>(Frm_DetAff, QStringLiteral("DBG_DetAff"));
    DBG_DetAff->setMaxCols(UN_ID);
    const char *entetes[] = {"Numéro", "Immat", "ComplIdent", "à livrer le", "Déstocker ?", "Id"};
    for (int col = UN_NUMERO; col <= UN_ID; ++col) {
        DBG_DetAff->setCellText(0, col, QString::fromUtf8(entetes[col - 1]));
        DBG_DetAff->setColumnLocked(col, col != UN_CHOIX);
    }
    DBG_DetAff->setColumnCellType(UN_CHOIX, forms::CellType::CheckBox);
    DBG_DetAff->setColHidden(UN_ID, true);
    v->addWidget(DBG_DetAff, 1);
    auto *h = new QHBoxLayout;
    Cmd_Destock_Mult = bouton(Frm_DetAff, "Cmd_Destock_Mult", QStringLiteral("&Déstocker"),
                              QStringLiteral("Effectuer le déstockage"));
    Cmd_Fermer_DetAff = bouton(Frm_DetAff, "Cmd_Fermer_DetAff", QStringLiteral("&Fermer"), QString());
    h->addStretch();
    h->addWidget(Cmd_Destock_Mult);
    h->addWidget(Cmd_Fermer_DetAff);
    v->addLayout(h);
    Frm_DetAff->setVisible(false);
    layout->addWidget(Frm_DetAff);
    connect(Cmd_Destock_Mult, &QPushButton::clicked, this, &FAFFNOM::Cmd_Destock_Mult_Click);
    connect(Cmd_Fermer_DetAff, &QPushButton::clicked, this, &FAFFNOM::Cmd_Fermer_DetAff_Click);
}

// --- Shared opening, walk and closing

bool FAFFNOM::ouvertureStock(const QString &avecSelection, const QString &sansSelection)
{
    const bool selection = !DBG_NOM->selectedRows().isEmpty();
    if (core::ctx().Rep_Stock.isEmpty() || !core::ctx().Db_Stock)
        return false;
    return forms::messageBox(TRAD(selection ? avecSelection : sansSelection),
                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void FAFFNOM::fermetureStock()
{
    DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
    DBG_NOM->setChangeMade(false);
    DBG_NOM->reload();
    Init_Grille_Nom();
    Calcul_Poids_Total();
}

bool FAFFNOM::ligneRetenue(int row, bool selection) const
{
    return !selection || DBG_NOM->isRowSelected(row);
}

bool FAFFNOM::manuZero(int row) const
{
    const QString manu = cell(row, COL_MANU);
    return manu == u"0" || manu == u"Faux";
}

qint64 FAFFNOM::idLigne(int row) const
{
    db::Recordset *rs = DBD_TNOM->recordset();
    const db::Bookmark marque = DBG_NOM->rowBookmark(row);
    if (!rs || marque.isEmpty())
        return 0;
    rs->setBookmark(marque);
    return rs->toInt(QStringLiteral("TNOM_Id"));
}

// The stored quantity of a line, with all its decimals (the grid shows the stock's).
double FAFFNOM::qteLigne(int row) const
{
    db::Recordset *rs = DBD_TNOM->recordset();
    const db::Bookmark marque = DBG_NOM->rowBookmark(row);
    if (!rs || marque.isEmpty())
        return DBG_NOM->cellValue(row, COL_QTE).toDouble();
    rs->setBookmark(marque);
    return rs->toDouble(QStringLiteral("TNOM_Qte"));
}

namespace {

// Whether the walk may go: no unsaved change, a write right.
bool sansSaisie(FAFFNOM *w)
{
    if (!core::Ecriture_Autorisee(w))
        return false;
    if (w->DBG_NOM->changeMade()) {
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral("Enregistrer d'abord votre saisie.")));
        w->Cmd_Update->setFocus();
        return false;
    }
    return true;
}

EtatLigne etatGrille(const forms::BoundGrid *g, int row)
{
    EtatLigne e;
    e.destocke = g->cellText(row, COL_RS).trimmed();
    e.multR = g->cellValue(row, COL_MULTR).toLongLong();
    e.multS = g->cellValue(row, COL_MULTS).toLongLong();
    e.affecte = g->cellValue(row, COL_AFFECTE).toBool();
    return e;
}

} // namespace

// --- Reservation, lift, allocation

void FAFFNOM::Cmd_Reserver_Click()
{
    if (!sansSaisie(this))
        return;
    piegeStock("cmd_reserver_click", [&] {
        qint16 n = 0;
        if (m_unites != 1) {
            n = Saisie_Nbr_Produits(TRAD(QStringLiteral("Nombre de produits fabriqués sur les ")) +
                                        QLatin1Char(' ') + QString::number(m_unites) + QStringLiteral(" : "),
                                    TRAD(QStringLiteral("Réservation des articles")));
            if (n <= 0)
                return;
        }
        if (ouvertureStock(
                QStringLiteral("Confirmer la réservation des articles sélectionnés."),
                QStringLiteral("Confirmer la réservation de tous les articles non encore réservés."))) {
            const bool selection = !DBG_NOM->selectedRows().isEmpty();
            bool refus = false;
            for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
                if (!manuZero(r) || !ligneRetenue(r, selection))
                    continue;
                if (cell(r, COL_CODE).isEmpty())
                    break;
                if (cell(r, COL_TYPE) == u"S")
                    reserverLigne(r, n, &refus);
            }
            if (refus) {
                forms::beep();
                forms::messageBox(TRAD(QStringLiteral(
                    "ATTENTION : Les réservations de stock n'ont pas été enregistrées en totalité.")));
            }
        }
        fermetureStock();
    });
}

namespace {

// The units a line of a job of `unites` units can be reserved for when `n` are asked: none when
// the line would exceed the job, and never the units issued already.
qint64 unitesReservables(const EtatLigne &e, qint64 n, double unites)
{
    qint64 k = (double(e.multR + n) <= unites) ? n : 0;
    if (e.multS != 0 && double(e.multS + k) > unites)
        k = std::max<qint64>(k - e.multS, 0);
    return k;
}

} // namespace

void FAFFNOM::reserverLigne(int row, qint16 n, bool *refus)
{
    const auto reservables = [this](const EtatLigne &e, qint64 n) {
        return unitesReservables(e, n, m_unites);
    };
    const QString code = cell(row, COL_CODE);
    const double q = qteLigne(row);
    const qint64 id = idLigne(row);
    EtatLigne e = etatGrille(DBG_NOM, row);
    const AffaireDemande affaire{m_numAff, m_datDepot, core::ctx().Appel_Site};
    if (m_unites == 1) {
        if (e.destocke == u"R" || e.destocke == u"S")
            return;
    }
    const bool appel = m_unites == 1 || arrondi(double(reservables(e, n)) * q) != 0;
    if (appel && !articleConnu(code)) {
        *refus = true;
        return;
    }
    Attaches a;
    const bool ok = transactionLigne("cmd_reserver_click", [&] {
        if (m_unites == 1) {
            const bool fait = reserver(code, q);
            m_demandes.Demande_achat(code, affaire, *a.baseAchats, a.achats);
            if (!fait)
                return false;
            stock::ST_res_imput(code, q, m_numAff);
            e.destocke = QStringLiteral("R");
        } else {
            const qint64 k = reservables(e, n);
            const double qte = arrondi(double(k) * q);
            if (qte != 0) {
                const bool fait = reserver(code, qte);
                m_demandes.Demande_achat(code, affaire, *a.baseAchats, a.achats);
                if (!fait)
                    return false;
            }
            e.multR += k;
            e.destocke = QStringLiteral("R");
        }
        ecrireLigne(a, id, e);
        return true;
    });
    if (!ok)
        *refus = true;
}

void FAFFNOM::Cmd_Dereserver_Click()
{
    if (!sansSaisie(this))
        return;
    piegeStock("cmd_dereserver_click", [&] {
        if (ouvertureStock(
                QStringLiteral("Confirmer la levée de réservation des articles sélectionnés."),
                QStringLiteral("Confirmer la levée de réservation de tous les articles réservés."))) {
            const bool selection = !DBG_NOM->selectedRows().isEmpty();
            bool refus = false;
            for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
                if (!ligneRetenue(r, selection))
                    continue;
                if (cell(r, COL_CODE).isEmpty())
                    break;
                leverLigne(r, &refus);
            }
            if (refus) {
                forms::beep();
                forms::messageBox(TRAD(QStringLiteral(
                    "ATTENTION : Les levées de réservations de stock n'ont pu été passées en totalité")));
            }
        }
        fermetureStock();
    });
}

void FAFFNOM::leverLigne(int row, bool *refus)
{
    const QString code = cell(row, COL_CODE);
    const double q = qteLigne(row);
    EtatLigne e = etatGrille(DBG_NOM, row);
    if (m_unites == 1 ? !(cell(row, COL_TYPE) == u"S" && e.destocke == u"R") : e.multR == 0)
        return;
    if (!articleConnu(code)) {
        *refus = true;
        return;
    }
    const qint64 id = idLigne(row);
    const AffaireDemande affaire{m_numAff, m_datDepot, core::ctx().Appel_Site};
    Attaches a;
    const bool ok = transactionLigne("cmd_dereserver_click", [&] {
        const double qte = m_unites == 1 ? -q : arrondi(double(e.multR) * -q);
        const bool fait = reserver(code, qte);
        m_demandes.Demande_achat(code, affaire, *a.baseAchats, a.achats);
        if (!fait)
            return false;
        if (m_unites == 1) {
            stock::ST_res_imput(code, -q, m_numAff);
            e.affecte = false;
        } else {
            e.multR = 0;
        }
        e.destocke.clear();
        ecrireLigne(a, id, e);
        return true;
    });
    if (!ok)
        *refus = true;
}

void FAFFNOM::Cmd_AffecterRes_Click()
{
    if (!sansSaisie(this))
        return;
    piegeStock("cmd_affecterres_click", [&] {
        bool reserve = false;
        for (int r = 1; r <= DBG_NOM->maxRows() && !reserve; ++r)
            reserve = cell(r, COL_TYPE) == u"S" && cell(r, COL_RS).trimmed() == u"R";
        if (!reserve) {
            forms::messageBox(QStringLiteral("Aucune réservation n'a encore été effectuée ..."));
            DBG_NOM->setFocus();
            return;
        }
        if (ouvertureStock(
                QStringLiteral("Confirmer l'affectation des réservations des articles sélectionnés."),
                QStringLiteral("Confirmer l'affectation de tous les articles réservés.")) &&
            m_unites == 1) {
            const bool selection = !DBG_NOM->selectedRows().isEmpty();
            // The lines to allocate, by article, and what every reserved line of the job holds.
            QMap<QString, QList<int>> lignes;
            QMap<QString, double> tenu;
            QMap<QString, QString> codes;
            for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
                const QString code = cell(r, COL_CODE);
                if (cell(r, COL_TYPE) != u"S" || cell(r, COL_RS).trimmed() != u"R" || code.isEmpty())
                    continue;
                const QString cle = code.toCaseFolded();
                tenu[cle] += qteLigne(r);
                codes[cle] = code;
            }
            for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
                if (!manuZero(r) || !ligneRetenue(r, selection))
                    continue;
                if (cell(r, COL_CODE).isEmpty())
                    break;
                if (cell(r, COL_TYPE) == u"S" && cell(r, COL_RS).trimmed() == u"R")
                    lignes[cell(r, COL_CODE).toCaseFolded()].append(r);
            }
            Attaches a;
            for (auto it = lignes.cbegin(); it != lignes.cend(); ++it) {
                const QString code = codes.value(it.key());
                QList<qint64> ids;
                for (int r : it.value())
                    ids.append(idLigne(r));
                transactionLigne("cmd_affecterres_click", [&] {
                    db::Database &stock = *core::ctx().Db_Stock;
                    const double deja =
                        stock.tableDefs().exists(QStringLiteral("TMVTS_RESERVE"))
                            ? stock
                                  .scalar(QStringLiteral("SELECT SUM(TMVTS_QTE) FROM TMVTS_RESERVE WHERE "
                                                         "TMVTS_CODART = ? AND TMVTS_IMP1 = ?"),
                                          {code, m_numAff})
                                  .toDouble()
                            : 0.0;
                    const double ecart = arrondi(tenu.value(it.key()) - deja);
                    if (ecart != 0)
                        stock::ST_res_imput(code, ecart, m_numAff);
                    for (qint64 id : ids)
                        stock.execute(QStringLiteral("UPDATE %1TNOM SET TNOM_Affecte = ? WHERE TNOM_Id = ?")
                                          .arg(a.appli),
                                      {true, id});
                    return true;
                });
            }
        }
        fermetureStock();
    });
}

// --- Withdrawal and restock

void FAFFNOM::Cmd_Stock_Click(int index)
{
    if (!sansSaisie(this))
        return;
    piegeStock("cmd_stock_click", [&] {
        const bool sortie = index == 0;
        if (!sortie && m_unites != 1) {
            forms::messageBox(TRAD(QStringLiteral("La réintégration en stock n'existe pas par unité : "
                                                  "elle est refusée sur une affaire de plusieurs unités.")));
            return;
        }
        const bool confirme =
            sortie ? ouvertureStock(QStringLiteral("Confirmer le déstockage des articles sélectionnés."),
                                    QStringLiteral("Confirmer le déstockage de TOUS les articles non encore "
                                                   "déstockés."))
                   : ouvertureStock(
                         QStringLiteral("Confirmer l'annulation des sorties la sortie de stock "
                                        "effectuées pour les articles sélectionnés (sorties négatives)."),
                         QStringLiteral("Confirmer l'annulation des sorties de stock effctuées pour TOUS "
                                        "les articles (sorties négatives)."));
        const bool selection = !DBG_NOM->selectedRows().isEmpty();
        if (confirme && m_unites != 1) {
            remplirPanneauUnites(selection);
            return;
        }
        if (confirme) {
            bool refus = false;
            m_nonLevees.clear();
            for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
                if (!manuZero(r) || !ligneRetenue(r, selection))
                    continue;
                if (cell(r, COL_CODE).isEmpty())
                    break;
                if (cell(r, COL_TYPE) == u"S")
                    destockerLigne(r, sortie, &refus);
            }
            if (refus || !m_nonLevees.isEmpty()) {
                QString texte =
                    TRAD(QStringLiteral("ATTENTION : Les mouvements de stock n'ont pas été enregistrés "
                                        "en totalité."));
                if (!m_nonLevees.isEmpty())
                    texte += QLatin1Char('\r') +
                             TRAD(QStringLiteral("Sortie faite, réservation non levée pour : ")) +
                             m_nonLevees.join(QStringLiteral(", "));
                forms::beep();
                forms::messageBox(texte);
            }
        }
        fermetureStock();
    });
}

void FAFFNOM::destockerLigne(int row, bool sortie, bool *refus)
{
    const QString code = cell(row, COL_CODE);
    const double q = qteLigne(row);
    const double d = DBG_NOM->cellValue(row, COL_DESTOCKE).toDouble();
    EtatLigne e = etatGrille(DBG_NOM, row);
    const qint64 id = idLigne(row);
    double qte = 0;
    if (sortie) {
        if (e.destocke == u"S")
            return;
        qte = q;
        if (e.destocke.isEmpty() && d != 0) {
            const auto reponse =
                desktop::msgBox(QStringLiteral("Article ") + code +
                                    QStringLiteral(" : Des déstockages ont déjà eu lieu pour cette "
                                                   "affaire\rCliquer OUI pour déstocker la quantité "
                                                   "saisie, NON pour déstocker la différence ...\r"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                                QMessageBox::NoButton, QStringLiteral("Déstockages des articles"));
            if (reponse != QMessageBox::Yes)
                qte = std::max(q - d, 0.0);
        }
    } else {
        if (e.destocke != u"S" || d == 0)
            return;
        const auto reponse = desktop::msgBox(
            QStringLiteral("Article ") + code +
                QStringLiteral(
                    " : Les déstockages effectués pour cet article vont être annulés (sortie négative)"
                    "\r\rCliquer OUI pour effectuer cette réintégration en stock, NON pour annuler "
                    "l'opération pour cet article ...\r"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::No,
            QStringLiteral("Réintégration des déstockages des articles"));
        if (reponse != QMessageBox::Yes)
            return;
        qte = -q;
    }
    demandeSortie(code, qte, m_numAff);
    if (!stock::preparerSortie()) {
        *refus = true;
        return;
    }
    Attaches a;
    bool nonLevee = false;
    const bool ok = transactionLigne("cmd_stock_click", [&] {
        demandeSortie(code, qte, m_numAff);
        if (!stock::ST_OUTO())
            return false;
        if (!sortie) {
            e.destocke.clear();
        } else {
            if (e.destocke == u"R") {
                if (reserver(code, -q))
                    stock::ST_res_imput(code, -q, m_numAff);
                else
                    nonLevee = true;
            }
            e.destocke = QStringLiteral("S");
            e.affecte = false;
        }
        ecrireLigne(a, id, e);
        return true;
    });
    if (!ok)
        *refus = true;
    else if (nonLevee)
        m_nonLevees.append(code);
}

// --- Per-unit withdrawal

void FAFFNOM::remplirPanneauUnites(bool selection)
{
    core::Context &c = core::ctx();
    const QString sql =
        selection ? QStringLiteral("SELECT * FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? ORDER BY "
                                   "TAFF_DETAIL_NumSeq, TAFF_DETAIL_Id")
                  : QStringLiteral("SELECT * FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? AND "
                                   "TAFF_DETAIL_Destocke = ? ORDER BY TAFF_DETAIL_NumSeq, "
                                   "TAFF_DETAIL_Id");
    auto rs = c.Db_Appli->openRecordset(
        sql, selection ? QVariantList{m_numAff} : QVariantList{m_numAff, false}, db::OpenMode::ReadOnly);
    const bool bloc = DBG_DetAff->isBlockSelected();
    DBG_DetAff->setMaxRows(0);
    m_unitesNumeros.clear();
    int r = 0;
    for (; !rs->eof(); rs->moveNext()) {
        DBG_DetAff->setMaxRows(++r);
        DBG_DetAff->setCellText(r, UN_NUMERO, deuxChiffres(rs->toInt(QStringLiteral("TAFF_DETAIL_NumSeq"))));
        DBG_DetAff->setCellText(r, UN_IMMAT, rs->text(QStringLiteral("TAFF_DETAIL_Ident")));
        DBG_DetAff->setCellText(r, UN_COMPL, rs->text(QStringLiteral("TAFF_DETAIL_ComplIdent")));
        const QVariant livr = rs->value(QStringLiteral("TAFF_DETAIL_DatLivrPrev"));
        DBG_DetAff->setCellText(r, UN_LIVR, livr.isNull() ? QString() : forms::dateText(livr.toDate()));
        DBG_DetAff->setCellValue(r, UN_CHOIX,
                                 !bloc && rs->toBool(QStringLiteral("TAFF_DETAIL_Destocke")) ? 1 : 0);
        DBG_DetAff->setCellValue(r, UN_ID, rs->toInt(QStringLiteral("TAFF_DETAIL_Id")));
        DBG_DetAff->setCellValue(r, 0, QString());
        m_unitesNumeros.insert(r, rs->toInt(QStringLiteral("TAFF_DETAIL_NumSeq")));
    }
    Frm_DetAff->raise();
    Frm_DetAff->setVisible(true);
    Cmd_Fermer_DetAff->setFocus();
}

void FAFFNOM::Cmd_Fermer_DetAff_Click()
{
    Frm_DetAff->setVisible(false);
    Frm_DetAff->lower();
}

void FAFFNOM::Cmd_Destock_Mult_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    piegeStock("cmd_destock_mult_click", [&] {
        core::Context &c = core::ctx();
        QList<int> unites;
        for (int u = 1; u <= DBG_DetAff->maxRows(); ++u)
            if (DBG_DetAff->cellValue(u, UN_CHOIX).toInt() != 0)
                unites.append(u);
        for (int u : unites)
            if (m_unitesNumeros.value(u) > 99) {
                forms::messageBox(
                    TRAD(QStringLiteral("Le déstockage par unité est limité aux unités 1 à 99.")));
                return;
            }
        const bool selection = !DBG_NOM->selectedRows().isEmpty();
        const qint64 n = unites.size();
        if (selection)
            for (int r : DBG_NOM->selectedRows())
                if (DBG_NOM->cellValue(r, COL_MULTS).toLongLong() + n > m_unites) {
                    forms::messageBox(
                        TRAD(QStringLiteral("Certains articles ne peuvent plus être déstockés pour ")) +
                        QString::number(n) + TRAD(QStringLiteral(" véhicules")));
                    return;
                }
        for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
            if (!ligneRetenue(r, selection))
                continue;
            const QString code = cell(r, COL_CODE);
            if (code.isEmpty())
                break;
            EtatLigne e = etatGrille(DBG_NOM, r);
            if (cell(r, COL_TYPE) != u"S" || double(e.multS) >= m_unites)
                continue;
            const double q = qteLigne(r);
            const qint64 id = idLigne(r);
            const EtatLigne avant = e;
            for (int u : unites) {
                const qint64 numero = m_unitesNumeros.value(u);
                const qint64 unite = DBG_DetAff->cellValue(u, UN_ID).toLongLong();
                const QString imp1 = m_numAff + QLatin1Char('-') + deuxChiffres(numero);
                demandeSortie(code, q, imp1);
                if (!stock::preparerSortie())
                    continue;
                Attaches a;
                bool introuvable = false;
                EtatLigne apres = e;
                const bool ok = transactionLigne("cmd_destock_mult_click", [&] {
                    demandeSortie(code, q, imp1);
                    if (!stock::ST_OUTO())
                        return false;
                    db::Database &stock = *c.Db_Stock;
                    introuvable =
                        stock.execute(QStringLiteral("UPDATE %1TAFF_DETAIL SET TAFF_DETAIL_Destocke = ? "
                                                     "WHERE TAFF_DETAIL_Id = ? AND TAFF_DETAIL_Numaff = ?")
                                          .arg(a.appli),
                                      {true, unite, m_numAff}) == 0;
                    // Each recorded exit counts and frees one reserved unit of the line.
                    if (apres.multR > 0) {
                        reserver(code, -arrondi(q));
                        --apres.multR;
                    }
                    ++apres.multS;
                    apres.destocke = QStringLiteral("S");
                    ecrireLigne(a, id, apres);
                    return true;
                });
                if (ok) {
                    e = apres;
                    if (introuvable)
                        forms::messageBox(TRAD(QStringLiteral("Erreur de lecture du détail affaire")));
                }
            }
            // A line on which nothing was issued keeps the state its counts give.
            const QString etat = e.multS > 0   ? QStringLiteral("S")
                                 : e.multR > 0 ? QStringLiteral("R")
                                               : QString();
            if (etat != e.destocke && e.multS == avant.multS) {
                e.destocke = etat;
                Attaches a;
                transactionLigne("cmd_destock_mult_click", [&] {
                    ecrireLigne(a, id, e);
                    return true;
                });
            }
        }
        Cmd_Fermer_DetAff_Click();
        DBG_NOM->setChangeMade(false);
        const QList<int> gardees = DBG_NOM->selectedRows();
        DBG_NOM->reload();
        initGrille(false);
        if (!gardees.isEmpty()) {
            DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
            for (int r : gardees)
                if (r <= DBG_NOM->maxRows())
                    DBG_NOM->setRowSelected(r, true);
        }
        Calcul_Poids_Total();
    });
}

// --- Deletion of lines

void FAFFNOM::Supprimer_Lignes()
{
    piegeStock("dbg_nom_keydown", [&] {
        const QString question =
            TRAD(QStringLiteral("Si vous supprimez la sélection, ")) + QLatin1Char('\r') +
            TRAD(QStringLiteral("les réintégrations en stock ou que les levées de réservation "
                                "eventuelles ")) +
            QLatin1Char('\r') + TRAD(QStringLiteral("vont être effectuées ")) + QLatin1Char('\r') +
            TRAD(QStringLiteral("Confirmez-vous la suppression?"));
        if (forms::messageBox(question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        const QList<int> choisies = DBG_NOM->selectedRows();
        QList<int> supprimees;
        for (int i = choisies.size() - 1; i >= 0; --i) {
            const int r = choisies.at(i);
            if (cell(r, COL_CODE).isEmpty())
                continue;
            bool refus = false;
            if (DBG_NOM->isNewRow(r)) {
                supprimees.append(r);
                continue;
            }
            supprimerLigneStock(r, &refus);
            if (!refus)
                supprimees.append(r);
        }
        // What remains is written as it stands; the deleted lines are gone from TNOM already.
        for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
            if (supprimees.contains(r) || cell(r, COL_CODE).isEmpty())
                DBG_NOM->unmarkRow(r);
            else
                marquer(r);
        }
        DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        if (!DBG_NOM->writeBack())
            return;
        initGrille(true);
        DBG_NOM->setActiveCell(DBG_NOM->maxRows(), COL_TYPE);
        Calcul_Poids_Total();
    });
}

void FAFFNOM::supprimerLigneStock(int row, bool *refus)
{
    core::Context &c = core::ctx();
    const QString code = cell(row, COL_CODE);
    const double q = qteLigne(row);
    const EtatLigne e = etatGrille(DBG_NOM, row);
    const qint64 id = idLigne(row);
    const bool stockLigne = cell(row, COL_TYPE) == u"S";
    const AffaireDemande affaire{m_numAff, m_datDepot, c.Appel_Site};
    const bool aDefaire =
        stockLigne && c.Db_Stock && !c.Rep_Stock.isEmpty() &&
        (m_unites == 1 ? (e.destocke == u"R" || e.destocke == u"S") : (e.multS != 0 || e.multR != 0));
    if (!c.Db_Stock) {
        c.Db_Appli->execute(QStringLiteral("DELETE FROM TNOM WHERE TNOM_Id = ?"), {id});
        return;
    }
    QString raison;
    // The returns by imputation of a job of several units, made before the transaction opens.
    QList<QPair<QString, double>> retours;
    if (aDefaire && m_unites != 1 && e.multS != 0) {
        double reste = arrondi(double(e.multS) * q);
        auto rs = c.Db_Stock->openRecordset(
            QStringLiteral("SELECT TMVTS_IMP1, SUM(TMVTS_QTE) AS NET FROM TMVTS WHERE TMVTS_CODART = ? AND "
                           "TMVTS_CODMVT = 'S' AND SUBSTR(TMVTS_IMP1, 1, 5) = ? GROUP BY TMVTS_IMP1 "
                           "ORDER BY TMVTS_IMP1"),
            {code, m_numAff}, db::OpenMode::ReadOnly);
        for (; !rs->eof() && reste > 0; rs->moveNext()) {
            const double net = arrondi(rs->toDouble(QStringLiteral("NET")));
            if (net <= 0)
                continue;
            const double part = net <= reste ? net : reste;
            reste = arrondi(reste - part);
            retours.append({rs->text(QStringLiteral("TMVTS_IMP1")), part});
        }
    } else if (aDefaire && m_unites == 1 && e.destocke == u"S") {
        retours.append({m_numAff, q});
    }
    for (const auto &r : retours) {
        demandeSortie(code, -r.second, r.first);
        if (!stock::preparerSortie()) {
            *refus = true;
            raison = TRAD(QStringLiteral("la réintégration en stock est refusée"));
            break;
        }
    }
    if (!*refus && aDefaire && (m_unites == 1 ? e.destocke == u"R" : e.multR != 0) && !articleConnu(code)) {
        *refus = true;
        raison = TRAD(QStringLiteral("la levée de la réservation est refusée"));
    }
    if (!*refus) {
        Attaches a;
        const bool ok = transactionLigne("dbg_nom_keydown", [&] {
            for (const auto &r : retours) {
                demandeSortie(code, -r.second, r.first);
                if (!stock::ST_OUTO()) {
                    raison = TRAD(QStringLiteral("la réintégration en stock est refusée"));
                    return false;
                }
            }
            const bool lever = aDefaire && (m_unites == 1 ? e.destocke == u"R" : e.multR != 0);
            if (lever) {
                const double qte = m_unites == 1 ? q : arrondi(double(e.multR) * q);
                if (!reserver(code, -qte)) {
                    raison = TRAD(QStringLiteral("la levée de la réservation est refusée"));
                    return false;
                }
                if (m_unites == 1)
                    stock::ST_res_imput(code, -qte, m_numAff);
                m_demandes.Demande_achat(code, affaire, *a.baseAchats, a.achats);
            }
            c.Db_Stock->execute(QStringLiteral("DELETE FROM %1TNOM WHERE TNOM_Id = ?").arg(a.appli), {id});
            return true;
        });
        if (!ok) {
            *refus = true;
            if (raison.isEmpty())
                raison = TRAD(QStringLiteral("une erreur est survenue"));
        }
    }
    if (*refus) {
        forms::messageBox(TRAD(QStringLiteral("La ligne de l'article ")) + code +
                          TRAD(QStringLiteral(" est conservée : ")) + raison);
    }
}

} // namespace bom
