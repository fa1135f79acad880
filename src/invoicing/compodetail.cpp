// The detail table of the invoice document: the lines walked into rows (groups, packages,
// subtotals, texts) with the running values of the totals, then the rows typed into the
// template's table, from the row that holds the column bookmarks downwards.
#include "invoicing/compofac.h"

#include "core/context.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "office/remplirsignets.h"
#include "reference/regles.h"
#include "stock/forfait.h"
#include "stock/ouvrestock.h"
#include "core/valeurs.h"
#include "word/document.h"
#include "word/selection.h"
#include "word/table.h"

#include <QApplication>

namespace invoicing {

namespace {

const QString CODART = QStringLiteral("CODART");
const QString LIBART = QStringLiteral("LIBART");
const QString QTE = QStringLiteral("QTE");
const QString UNITE = QStringLiteral("UNITE");
const QString PUBRUT = QStringLiteral("PUBRUT");
const QString PCREM = QStringLiteral("PCREM");
const QString PUNET = QStringLiteral("PUNET");
const QString MTNET = QStringLiteral("MTNET");
const QString MTBRUT = QStringLiteral("MTBRUT");
const QString MTREM = QStringLiteral("MTREM");
const QString CODTVA = QStringLiteral("CODTVA");
const QString TXTVA = QStringLiteral("TXTVA");
const QString IMPUT = QStringLiteral("IMPUT");

QString nombre(double v, const char *motif)
{
    return core::Format_Nombre(v, QString::fromLatin1(motif));
}

// The values of the line being walked; inside a package its code and label stay those of the
// package's opening line.
struct Valeurs {
    QString code, libelle, imput, unite, codeTVA;
    std::optional<double> taux;
    double qte = 0, puBrut = 0, pcRemise = 0, puNet = 0, mtBrut = 0, mtNet = 0, mtRemise = 0;
};

enum class Etat { Aucun, Ouvert, Fermant };

class Parcours
{
public:
    explicit Parcours(const ParametresDetail &p)
        : m_p(p)
    {
        m_r.bases = QVector<double>(p.tvaCode.size(), 0.0);
        m_motifQte = m_p.nbDecimales <= 0
                         ? QStringLiteral("# ### ##0")
                         : QStringLiteral("# ### ##0.") + QString(m_p.nbDecimales, QLatin1Char('0'));
    }

    void ligne(const LigneDetail &l)
    {
        const QString &type = l.typLig;
        if (type == u"M" || type == u"F")
            m_groupe = QStringLiteral("P");
        else if (type == u"T" || type == u"X")
            m_groupe = type;
        const bool calculee = m_groupe != u"X";
        QString codeTravail = l.codArt;
        bool ouvre = false;
        if (type == u"X" && l.codArt != u"=") {
            if (m_etat == Etat::Ouvert)
                m_etat = Etat::Fermant;
            if (m_p.forfait && m_p.forfait(l.codArt)) {
                if (m_etat == Etat::Fermant)
                    resume();
                m_forfaitBrut = m_forfaitNet = 0;
                m_forfaitCode = l.codArt;
                m_etat = Etat::Ouvert;
                codeTravail = QStringLiteral("#F#");
                ouvre = true;
            }
        }
        if (m_groupe != m_memo && codeTravail != u"=" && m_etat == Etat::Aucun) {
            RangDetail e;
            e.genre = RangDetail::Entete;
            e.textes.insert(CODART, m_groupe == u"P"   ? QStringLiteral("Pièces")
                                    : m_groupe == u"T" ? QStringLiteral("Main d'oeuvre")
                                    : m_groupe == u"X" ? QStringLiteral("Notes")
                                                       : QString());
            m_r.rangs << e;
        }
        m_memo = m_groupe;
        if (ouvre || m_etat == Etat::Aucun) {
            m_v.code = codeTravail == u"=" ? QString() : l.codArt;
            m_v.libelle = l.libArt;
        }
        if (calculee)
            prix(l);
        if (m_etat == Etat::Ouvert && calculee) {
            m_forfaitBrut += m_v.mtBrut;
            m_forfaitNet += m_v.mtNet;
        }
        if (m_etat == Etat::Fermant)
            resume();
        else if (m_etat == Etat::Aucun && codeTravail != u"#F#")
            ecrire(l);
    }

    ResultatDetail fin()
    {
        // A package still open when the lines run out gets its summary row, so that the rows add
        // up to the totals its components are counted in.
        if (m_etat == Etat::Ouvert)
            resume();
        return std::move(m_r);
    }

private:
    void prix(const LigneDetail &l)
    {
        m_v.imput = l.imput;
        if (l.codTVA) {
            m_v.codeTVA = *l.codTVA;
            m_v.taux = m_p.taux ? m_p.taux(m_v.codeTVA) : std::nullopt;
        }
        if (m_r.premierCodeTVA.isEmpty())
            m_r.premierCodeTVA = m_v.codeTVA;
        m_v.unite = l.unite;
        m_v.pcRemise = l.pcRemise;
        m_v.puBrut = l.prixUnit;
        m_v.qte = l.qte;
        m_v.mtBrut = core::Arrondi(core::Decimal(m_v.qte) * m_v.puBrut, 2);
        m_v.puNet = core::Arrondi(core::Decimal(m_v.puBrut).remise(m_v.pcRemise), 2);
        m_v.mtNet = core::Arrondi(core::Decimal(m_v.qte) * m_v.puNet, 2);
        m_v.mtRemise = m_v.mtBrut - m_v.mtNet;
        m_sousTotal += m_v.mtNet;
        if (m_groupe == u"P")
            m_r.totalPieces += m_v.mtNet;
        else if (m_groupe == u"T")
            m_r.totalMO += m_v.mtNet;
        double apres = m_v.mtNet;
        if (m_p.tauxEscompte != 0) {
            apres = core::Arrondi(core::Decimal(m_v.mtNet).remise(m_p.tauxEscompte), 2);
            m_r.totalEscompte += m_v.mtNet - apres;
        }
        const qsizetype k = m_p.tvaCode.indexOf(m_v.codeTVA);
        if (k >= 0)
            m_r.bases[k] = (core::Decimal(m_r.bases[k]) + apres).valeur();
        if (m_p.valorise)
            m_r.totalBrut += m_v.mtBrut;
    }

    // The open package's summary row: its code and its opening line's label, its summed amounts
    // in both the unit-price and the amount columns, no quantity and no unit.
    void resume()
    {
        Valeurs v = m_v;
        v.code = m_forfaitCode;
        v.puBrut = v.mtBrut = m_forfaitBrut;
        v.puNet = v.mtNet = m_forfaitNet;
        v.mtRemise = m_forfaitBrut - m_forfaitNet;
        m_r.rangs << valorisee(RangDetail::Forfait, v);
        m_etat = Etat::Aucun;
    }

    void ecrire(const LigneDetail &l)
    {
        if (l.typLig == u"X" && l.codArt == u"=") {
            RangDetail s;
            s.genre = RangDetail::SousTotal;
            for (const QString &c : {CODART, QTE, UNITE, PUBRUT, PCREM, PUNET, MTBRUT, MTREM, CODTVA, TXTVA, IMPUT})
                s.textes.insert(c, QStringLiteral(" "));
            s.textes.insert(LIBART, m_v.libelle);
            // Without valued print the subtotal goes on growing.
            if (m_p.valorise)
                s.textes.insert(MTNET, nombre(std::exchange(m_sousTotal, 0.0), "## ### ##0.00"));
            m_r.rangs << s;
        } else if (m_groupe == u"X") {
            RangDetail t;
            t.genre = RangDetail::Texte;
            t.textes.insert(CODART, m_v.code);
            t.textes.insert(LIBART, m_v.libelle);
            m_r.rangs << t;
        } else {
            m_r.rangs << valorisee(RangDetail::Ordinaire, m_v);
        }
    }

    RangDetail valorisee(RangDetail::Genre genre, const Valeurs &v) const
    {
        RangDetail r;
        r.genre = genre;
        const bool forfait = genre == RangDetail::Forfait;
        r.textes.insert(CODART, forfait || m_groupe == u"P" ? v.code : QString());
        r.textes.insert(LIBART, v.libelle);
        r.textes.insert(IMPUT, v.imput);
        if (!forfait) {
            r.textes.insert(QTE, core::Format_Nombre(v.qte, m_motifQte));
            r.textes.insert(UNITE, v.unite);
        }
        if (m_p.valorise) {
            r.textes.insert(PUBRUT, nombre(v.puBrut, "# ### ##0.00"));
            if (v.pcRemise != 0)
                r.textes.insert(PCREM, nombre(v.pcRemise, "#0.00"));
            r.textes.insert(PUNET, nombre(v.puNet, "# ### ##0.00"));
            r.textes.insert(MTNET, nombre(v.mtNet, "## ### ##0.00"));
            r.textes.insert(MTBRUT, nombre(v.mtBrut, "## ### ##0.00"));
            if (v.mtRemise != 0)
                r.textes.insert(MTREM, nombre(v.mtRemise, "# ### ##0.00"));
            r.textes.insert(CODTVA, v.codeTVA);
            // A code the VAT table does not know prints no rate.
            if (v.taux)
                r.textes.insert(TXTVA, nombre(*v.taux, "#0.00"));
        }
        return r;
    }

    const ParametresDetail &m_p;
    ResultatDetail m_r;
    QString m_motifQte;
    QString m_groupe = QStringLiteral(" "), m_memo = QStringLiteral(" ");
    Valeurs m_v;
    double m_sousTotal = 0;
    Etat m_etat = Etat::Aucun;
    QString m_forfaitCode;
    double m_forfaitBrut = 0, m_forfaitNet = 0;
};

QString texteChamp(const db::Recordset &rs, const QString &champ)
{
    return rs.isNull(champ) ? QString() : office::texteChamp(rs.value(champ));
}

double nombreChamp(const db::Recordset &rs, const QString &champ)
{
    return rs.isNull(champ) ? 0.0 : rs.toDouble(champ);
}

// The document's lines in their order.
QVector<LigneDetail> lignesDocument(const QString &numero)
{
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Imput, "
                       "TFAC_DETAIL_CodTVA, TFAC_DETAIL_Unite, TFAC_DETAIL_PCRemise, TFAC_DETAIL_PrixVenUnitHT, "
                       "TFAC_DETAIL_Qte FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
        {numero}, db::OpenMode::ReadOnly);
    QVector<LigneDetail> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        LigneDetail l;
        l.typLig = texteChamp(*rs, QStringLiteral("TFAC_DETAIL_TypLig"));
        l.codArt = texteChamp(*rs, QStringLiteral("TFAC_DETAIL_Codart"));
        l.libArt = texteChamp(*rs, QStringLiteral("TFAC_DETAIL_LibArt"));
        l.imput = texteChamp(*rs, QStringLiteral("TFAC_DETAIL_Imput"));
        if (!rs->isNull(QStringLiteral("TFAC_DETAIL_CodTVA")))
            l.codTVA = texteChamp(*rs, QStringLiteral("TFAC_DETAIL_CodTVA"));
        l.unite = texteChamp(*rs, QStringLiteral("TFAC_DETAIL_Unite"));
        l.pcRemise = nombreChamp(*rs, QStringLiteral("TFAC_DETAIL_PCRemise"));
        l.prixUnit = nombreChamp(*rs, QStringLiteral("TFAC_DETAIL_PrixVenUnitHT"));
        l.qte = nombreChamp(*rs, QStringLiteral("TFAC_DETAIL_Qte"));
        lignes << l;
    }
    return lignes;
}

// The rate of a VAT code of the run's code array, as the decimal number its single-precision
// value prints as; none for a code it does not hold.
std::optional<double> tauxConnu(const QString &code)
{
    const core::Context &c = core::ctx();
    const qsizetype dernier = c.Tab_TTVA_Code.size() - 1; // the spare
    for (qsizetype i = 0; i < dernier; ++i)
        if (c.Tab_TTVA_Code.at(i) == code)
            return i < c.Tab_TTVA_Taux.size() ? QString::number(c.Tab_TTVA_Taux.at(i)).toDouble() : 0.0;
    return std::nullopt;
}

// The column table of the template: by position (column index - 1), the name whose bookmark lies
// in that column of the table of the first bookmark found. Empty when the template has none of
// the names, when that bookmark is outside a table, when a bookmark lies in another table's
// column beyond it, or when the first column holds none: the template then has no detail table.
QStringList tableColonnes(CompositionFacture &co)
{
    office::GWORD &w = office::Obj_Word();
    office::WordObject &word = co.word;
    int c = -1;
    for (const QString &nom : std::as_const(co.colonnes)) {
        if (!w.W_Existe_Signet(word, nom))
            continue;
        word::Selection &sel = word->selection();
        if (!sel.inTable())
            return {};
        c = sel.table().columnCount();
        break;
    }
    if (c <= 0)
        return {};
    QStringList table(c);
    for (const QString &nom : std::as_const(co.colonnes)) {
        if (!w.W_Existe_Signet(word, nom))
            continue;
        word::Selection &sel = word->selection();
        const QList<word::Cell> cells = sel.inTable() ? sel.cells() : QList<word::Cell>();
        if (cells.isEmpty())
            return {};
        const int i = cells.first().columnIndex();
        if (i < 1 || i > c)
            return {};
        table[i - 1] = nom;
    }
    if (table.first().isEmpty())
        return {};
    return table;
}

// Types the rows from the selection (the first cell of the table's first row to write); each
// row starts in the font the selection has there, headings and subtotals bold, size 11. A row
// added past the last cell takes the format of the row above: after a bold row each cell of the
// next one is set back to the saved font, bold off (elsewhere that is the format it has already).
void ecrireRangs(office::WordObject &word, const QStringList &colonnes, const QVector<RangDetail> &rangs)
{
    office::GWORD &w = office::Obj_Word();
    bool apresGras = false;
    for (const RangDetail &r : rangs) {
        const bool sousTotal = r.genre == RangDetail::SousTotal;
        const bool remettre = apresGras && !r.gras();
        // The font is read only for a row that sets it.
        const word::Font f = r.gras() || remettre ? word->selection().font() : word::Font();
        const QVariant taille = f.size ? QVariant(*f.size) : QVariant();
        const QVariant police = f.name ? QVariant(*f.name) : QVariant();
        if (r.gras() || remettre)
            w.W_FormatCaracteres(word, r.gras() ? QVariant(11) : taille, {}, police, r.gras() ? 1 : 0);
        for (const QString &nom : colonnes) {
            const auto t = nom.isEmpty() ? r.textes.constEnd() : r.textes.constFind(nom);
            if (t != r.textes.constEnd())
                w.W_Insertion(word, *t);
            w.W_CelluleSuiv(word);
            if (sousTotal)
                w.W_FormatCaracteres(word, 11, {}, police, 1);
            else if (remettre)
                w.W_FormatCaracteres(word, taille, {}, police, 0);
        }
        if (r.gras())
            w.W_FormatCaracteres(word, taille, {}, police, 0);
        apresGras = r.gras();
    }
}

} // namespace

ResultatDetail Parcours_Detail(const QVector<LigneDetail> &lignes, const ParametresDetail &p)
{
    Parcours parcours(p);
    for (const LigneDetail &l : lignes)
        parcours.ligne(l);
    return parcours.fin();
}

void Compo_Detail(CompositionFacture &co, const SourceComposition &src)
{
    const db::Recordset *fac = src.facture;
    const auto oui = [fac](const char *champ) {
        const QString f = QString::fromLatin1(champ);
        return fac && !fac->eof() && !fac->bof() && !fac->isNull(f) && fac->toBool(f);
    };
    if (!oui("TFAC_OptCompo2"))
        return;
    office::WordObject &word = co.word;
    const QStringList colonnes = tableColonnes(co);
    if (colonnes.isEmpty()) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (src.form)
            src.form->show();
        forms::messageBox(core::TRAD(QStringLiteral("Votre modèle de facture est incomplet.")) + QChar(13) +
                          core::TRAD(QStringLiteral("Il ne décrit pas les lignes détail")));
        return;
    }
    office::GWORD &w = office::Obj_Word();
    w.W_EditionAtteindre(word, colonnes.first());

    core::Context &c = core::ctx();
    // The stock module, opened when the window loads, gives the decimals of the quantities and
    // the articles' sub-types.
    if (!c.Rep_Stock.isEmpty())
        stock::ouvre_stock();
    ParametresDetail p;
    p.valorise = oui("TFAC_OptCompo3");
    p.tauxEscompte = fac->isNull(QStringLiteral("TFAC_TxESC")) ? 0.0 : fac->toDouble(QStringLiteral("TFAC_TxESC"));
    p.nbDecimales = c.Stock_NBRDEC;
    p.tvaCode = co.tvaCode;
    p.forfait = [](const QString &code) { return reference::Article_Forfait(code); };
    p.taux = tauxConnu;
    const QVector<LigneDetail> lignes = lignesDocument(src.numFact);
    ResultatDetail r = Parcours_Detail(lignes, p);

    if (!lignes.isEmpty()) {
        ecrireRangs(word, colonnes, r.rangs);
        // The spare row the last cell move opened, or the template row when nothing was written.
        w.W_TableauSelectionnerLigne(word);
        w.W_TableauSupprimerCellules(word);
    }

    co.tauxEscompte = p.tauxEscompte;
    co.totalPieces = r.totalPieces;
    co.totalMO = r.totalMO;
    co.totalBrut = r.totalBrut;
    co.totalEscompte = r.totalEscompte;
    co.premierCodeTVA = r.premierCodeTVA;
    for (qsizetype k = 0; k < co.tvaCode.size() && k < r.bases.size(); ++k) {
        co.tvaBase[k] = r.bases.at(k);
        co.tvaMontant[k] = reference::Montant_TVA(r.bases.at(k), co.tvaCode.at(k));
    }
}

} // namespace invoicing
