// Tables of the stock module's database as far as the program reads and writes them. The stock
// module's own program owns them; quantities default to 0 and flags to False, as its rows have.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

namespace {

db::ColumnDef quantite(const QString &name)
{
    return column(name, FieldType::Double, false, 0.0);
}

db::ColumnDef drapeau(const QString &name)
{
    return column(name, FieldType::Boolean, false, false);
}

// The columns of a movement, shared by TMVTS and the reservation rows of TMVTS_RESERVE.
db::TableDef mouvements(const QString &name)
{
    return {
        name,
        {column(QStringLiteral("TMVTS_NUM"), FieldType::Counter, true),
         text(QStringLiteral("TMVTS_CODART"), 30), text(QStringLiteral("TMVTS_CODMVT"), 1),
         column(QStringLiteral("TMVTS_DATE"), FieldType::Date), quantite(QStringLiteral("TMVTS_QTE")),
         column(QStringLiteral("TMVTS_PU"), FieldType::Currency, false, 0.0),
         text(QStringLiteral("TMVTS_IMP1"), 20), text(QStringLiteral("TMVTS_IMP2"), 20),
         text(QStringLiteral("TMVTS_Nature"), 5), text(QStringLiteral("TMVTS_MAG1"), 6),
         text(QStringLiteral("TMVTS_site1"), 10), column(QStringLiteral("TMVTS_LOT"), FieldType::Integer),
         text(QStringLiteral("TMVTS_Site2"), 10), text(QStringLiteral("TMVTS_MAG2"), 6)},
        {QStringLiteral("TMVTS_NUM")},
        {{QStringLiteral("NTX_LOT"), {QStringLiteral("TMVTS_CODART"), QStringLiteral("TMVTS_LOT")}, false},
         {QStringLiteral("NTX_IMP"), {QStringLiteral("TMVTS_IMP1"), QStringLiteral("TMVTS_CODART")}, false}}};
}

} // namespace

QList<Table> stockTables()
{
    QList<Table> t;

    // Articles: quantities available and reserved (the physical stock is their sum), costs,
    // the negative-stock and batch flags, the article's own location and the fields the
    // reference rules read (label, kind "F" finished, delay, discount class, units).
    t.append({Base::Stock,
              {QStringLiteral("TARTI"),
               {text(QStringLiteral("TARTI_CODART"), 30, true), text(QStringLiteral("TARTI_LIBART"), 60),
                text(QStringLiteral("TARTI_TYPE"), 1), quantite(QStringLiteral("TARTI_QTEDISP")),
                quantite(QStringLiteral("TARTI_QTERES")), quantite(QStringLiteral("TARTI_PMP")),
                quantite(QStringLiteral("TARTI_COEFFRG")), drapeau(QStringLiteral("TARTI_stkneg")),
                quantite(QStringLiteral("TARTI_STKTAMP")), drapeau(QStringLiteral("TARTI_GESTLOTS")),
                column(QStringLiteral("TARTI_DatDernInv"), FieldType::Date),
                text(QStringLiteral("TARTI_Site"), 10), text(QStringLiteral("TARTI_Allee"), 3),
                text(QStringLiteral("TARTI_Poste"), 3),
                column(QStringLiteral("TARTI_DL"), FieldType::Integer, false, 0),
                text(QStringLiteral("TARTI_CLREM"), 5), text(QStringLiteral("TARTI_UNST_LIB"), 10),
                text(QStringLiteral("TARTI_UNACH_LIB"), 10),
                column(QStringLiteral("TARTI_UNACH_COEF"), FieldType::Single, false, 0.0),
                drapeau(QStringLiteral("TARTI_Desactive")), quantite(QStringLiteral("TARTI_POIDS")),
                drapeau(QStringLiteral("TARTI_DestockManu")), text(QStringLiteral("TARTI_TauxTvaDef"), 10),
                // Kind of a manufactured article ("FOR", "KIT", ...; may be Null), whether it is made
                // without a manufacturing order of its own, and its usual supplier.
                text(QStringLiteral("TARTI_SOUS_TYPE"), 5), drapeau(QStringLiteral("TARTI_PasDOF")),
                text(QStringLiteral("TARTI_FOURN"), 12), text(QStringLiteral("TARTI_INITOPER"), 10),
                drapeau(QStringLiteral("TARTI_QTEENT")),
                // The second label (preferred on documents when not blank), the two catalogue sale
                // prices and the floor sale price (Null: none).
                text(QStringLiteral("TARTI_LIBART2"), 60), column(QStringLiteral("TARTI_PVU1"), FieldType::Double),
                column(QStringLiteral("TARTI_PVU2"), FieldType::Double),
                column(QStringLiteral("TARTI_PVUMIN"), FieldType::Double),
                // The pack size the article is sold by (Null: none).
                column(QStringLiteral("TARTI_CONDI"), FieldType::Double),
                // What documents print of the article: three free texts and a free number, the
                // article it replaces, and its description.
                text(QStringLiteral("TARTI_USER1"), 50), text(QStringLiteral("TARTI_USER2"), 50),
                text(QStringLiteral("TARTI_USER3"), 50), column(QStringLiteral("TARTI_USER4"), FieldType::Double),
                text(QStringLiteral("TARTI_REMPL"), 30), memo(QStringLiteral("TARTI_DESCR"))},
               {QStringLiteral("TARTI_CODART")},
               {}}});

    // Movements: "S" exits and returns written by the program, "E" entries of the stock module.
    // The exits of a month are read by their kind, then their date.
    db::TableDef tmvts = mouvements(QStringLiteral("TMVTS"));
    tmvts.indexes.append({QStringLiteral("NTX_MVTDATE"),
                          {QStringLiteral("TMVTS_CODMVT"), QStringLiteral("TMVTS_DATE")},
                          false});
    t.append({Base::Stock, tmvts});
    // Reservation rows, one per article and imputation; made from here when missing.
    t.append({Base::Stock, mouvements(QStringLiteral("TMVTS_RESERVE"))});

    // Stock parameters: the first row counts; a Null number of decimals keeps 3.
    t.append({Base::Stock,
              {QStringLiteral("TPARA"),
               {column(QStringLiteral("TPARA_NUM"), FieldType::Counter, true),
                column(QStringLiteral("TPARA_NBRDEC"), FieldType::Integer),
                drapeau(QStringLiteral("TPARA_GestLots")), drapeau(QStringLiteral("TPARA_MultiEmpl"))},
               {QStringLiteral("TPARA_NUM")},
               {}}});

    t.append({Base::Stock,
              {QStringLiteral("TSITE"),
               {text(QStringLiteral("TSITE_CODE"), 10, true), text(QStringLiteral("TSITE_Libelle"), 40),
                drapeau(QStringLiteral("TSITE_Inactif"))},
               {QStringLiteral("TSITE_CODE")},
               {}}});

    // Article families and the segments of a family's article codes, numbered from 1.
    t.append({Base::Stock,
              {QStringLiteral("TFAM"),
               {text(QStringLiteral("TFAM_CODE"), 10, true), text(QStringLiteral("TFAM_LIBELLE"), 40)},
               {QStringLiteral("TFAM_CODE")},
               {}}});
    t.append({Base::Stock,
              {QStringLiteral("TFAM_DETAIL"),
               {text(QStringLiteral("TFAM_DETAIL_CODE"), 10, true),
                column(QStringLiteral("TFAM_DETAIL_NUMLIG"), FieldType::Integer, true),
                text(QStringLiteral("TFAM_DETAIL_TYPE"), 1),
                column(QStringLiteral("TFAM_DETAIL_LONG"), FieldType::Integer),
                column(QStringLiteral("TFAM_DETAIL_NBRDEC"), FieldType::Integer),
                text(QStringLiteral("TFAM_DETAIL_TITRE"), 40)},
               {QStringLiteral("TFAM_DETAIL_CODE"), QStringLiteral("TFAM_DETAIL_NUMLIG")},
               {}}});

    // Batches of an article (batch 0 stands for none) and its stock per location and batch.
    t.append({Base::Stock,
              {QStringLiteral("TARTIS"),
               {text(QStringLiteral("TARTIS_CODART"), 30, true),
                column(QStringLiteral("TARTIS_LOT"), FieldType::Integer, true),
                quantite(QStringLiteral("TARTIS_QTE"))},
               {QStringLiteral("TARTIS_CODART"), QStringLiteral("TARTIS_LOT")},
               {}}});
    t.append({Base::Stock,
              {QStringLiteral("TARTI_LOC"),
               {column(QStringLiteral("TARTI_LOC_NUM"), FieldType::Counter, true),
                text(QStringLiteral("TARTI_LOC_CODART"), 30), text(QStringLiteral("TARTI_LOC_Site"), 10),
                text(QStringLiteral("TARTI_LOC_Allee"), 3), text(QStringLiteral("TARTI_LOC_Poste"), 3),
                column(QStringLiteral("TARTI_LOC_lot"), FieldType::Integer, false, 0),
                quantite(QStringLiteral("TARTI_LOC_QTE")),
                column(QStringLiteral("TARTI_LOC_DatDernInv"), FieldType::Date)},
               {QStringLiteral("TARTI_LOC_NUM")},
               {{QStringLiteral("NTX_LOC_ART"),
                 {QStringLiteral("TARTI_LOC_CODART"), QStringLiteral("TARTI_LOC_Site")},
                 false}}}});

    // Bill-of-materials links: one unit of the parent (variant) takes TLIEN_QTEUNI of the
    // component (variant), in order, from TLIEN_DebApplic to TLIEN_FinApplic (empty: no bound).
    t.append(
        {Base::Stock,
         {QStringLiteral("TLIEN"),
          {column(QStringLiteral("TLIEN_Id"), FieldType::Counter, true),
           text(QStringLiteral("TLIEN_PERE"), 30), text(QStringLiteral("TLIEN_VARPERE"), 10),
           column(QStringLiteral("TLIEN_NUMORD"), FieldType::Long, false, 0),
           text(QStringLiteral("TLIEN_FILS"), 30), text(QStringLiteral("TLIEN_VARFILS"), 10),
           column(QStringLiteral("TLIEN_QTEUNI"), FieldType::Double, false, 0.0),
           column(QStringLiteral("TLIEN_DebApplic"), FieldType::Date),
           column(QStringLiteral("TLIEN_FinApplic"), FieldType::Date)},
          {QStringLiteral("TLIEN_Id")},
          {{QStringLiteral("NTX_PERE"),
            {QStringLiteral("TLIEN_PERE"), QStringLiteral("TLIEN_VARPERE"), QStringLiteral("TLIEN_NUMORD")},
            false}}}});

    return t;
}

} // namespace schema
