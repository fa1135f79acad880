// Tables of custom and standard jobs.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> jobTables()
{
    QList<Table> t;

    // Custom jobs: the number is the year's letter and four digits of the year's counter. Free
    // fields: 22 typed ones and 10 check boxes, whose labels the general parameters hold.
    {
        db::TableDef taff{QStringLiteral("TAFF"),
                          {text(QStringLiteral("TAFF_Numaff"), 10, true),
                           column(QStringLiteral("TAFF_DatCrea"), FieldType::Date),
                           column(QStringLiteral("TAFF_DatMaj"), FieldType::Date),
                           text(QStringLiteral("TAFF_Etat"), 5),
                           text(QStringLiteral("TAFF_TypFact"), 1),
                           text(QStringLiteral("TAFF_CodCli"), 12),
                           text(QStringLiteral("TAFF_NomClient"), 50),
                           text(QStringLiteral("TAFF_Contact"), 50),
                           text(QStringLiteral("TAFF_CondPaie"), 3),
                           text(QStringLiteral("TAFF_Cal"), 10),
                           text(QStringLiteral("TAFF_LieuN"), 50),
                           text(QStringLiteral("TAFF_LieuR"), 50),
                           column(QStringLiteral("TAFF_QTE"), FieldType::Long),
                           text(QStringLiteral("TAFF_NatVeh"), 50),
                           text(QStringLiteral("TAFF_Immatr"), 20),
                           text(QStringLiteral("TAFF_ComplIdent"), 30),
                           text(QStringLiteral("TAFF_LibOpe"), 100),
                           memo(QStringLiteral("TAFF_DetailOpe")),
                           memo(QStringLiteral("TAFF_DetailOpeComm")),
                           text(QStringLiteral("TAFF_TypTrav"), 5),
                           text(QStringLiteral("TAFF_STYPTRAV"), 50),
                           text(QStringLiteral("TAFF_CM"), 50),
                           column(QStringLiteral("TAFF_TmpsPrev"), FieldType::Double),
                           column(QStringLiteral("TAFF_MONTANT"), FieldType::Double),
                           text(QStringLiteral("TAFF_NumDev"), 20),
                           text(QStringLiteral("TAFF_NumCmde"), 30),
                           column(QStringLiteral("TAFF_DatCdeCli"), FieldType::Date),
                           column(QStringLiteral("TAFF_DatLivrSouh"), FieldType::Date),
                           column(QStringLiteral("TAFF_DatLivrPrev"), FieldType::Date),
                           column(QStringLiteral("TAFF_DatDepotPrev"), FieldType::Date),
                           column(QStringLiteral("TAFF_DatDepot"), FieldType::Date),
                           column(QStringLiteral("TAFF_DatSortieEff"), FieldType::Date),
                           text(QStringLiteral("TAFF_Site"), 10),
                           text(QStringLiteral("TAFF_Stat1"), 10),
                           text(QStringLiteral("TAFF_Stat2"), 10),
                           text(QStringLiteral("TAFF_Stat3"), 10),
                           text(QStringLiteral("TAFF_Notes1"), 100),
                           text(QStringLiteral("TAFF_Notes2"), 100),
                           memo(QStringLiteral("TAFF_Memo")),
                           column(QStringLiteral("TAFF_Assur_Vetuste"), FieldType::Double),
                           column(QStringLiteral("TAFF_Assur_Franchise"), FieldType::Double),
                           column(QStringLiteral("TAFF_Assur_PEC"), FieldType::Boolean, false, false),
                           column(QStringLiteral("TAFF_Assur_TVACLI"), FieldType::Boolean, false, false),
                           column(QStringLiteral("TAFF_MtDevMAG"), FieldType::Double),
                           column(QStringLiteral("TAFF_MtDevFOU"), FieldType::Double),
                           column(QStringLiteral("TAFF_MtDevMO"), FieldType::Double),
                           column(QStringLiteral("TAFF_DATEARRETE"), FieldType::Date),
                           column(QStringLiteral("TAFF_DEBFAB"), FieldType::Date),
                           column(QStringLiteral("TAFF_FINFAB"), FieldType::Date),
                           column(QStringLiteral("TAFF_Planifie"), FieldType::Boolean, false, false)},
                          {QStringLiteral("TAFF_Numaff")},
                          {{QStringLiteral("TAFF_CodCli"), {QStringLiteral("TAFF_CodCli")}, false},
                           {QStringLiteral("TAFF_Etat"), {QStringLiteral("TAFF_Etat")}, false},
                           // The vehicle file's guard looks jobs up by vehicle, by job number from
                           // the units, and compares their creation date: these indexes answer it
                           // without reading the job rows.
                           {QStringLiteral("NTX_IMMATR"),
                            {QStringLiteral("TAFF_Immatr"), QStringLiteral("TAFF_DatCrea")},
                            false},
                           {QStringLiteral("NTX_COMPLIDENT"),
                            {QStringLiteral("TAFF_ComplIdent"), QStringLiteral("TAFF_DatCrea")},
                            false},
                           {QStringLiteral("NTX_DATCREA"),
                            {QStringLiteral("TAFF_Numaff"), QStringLiteral("TAFF_DatCrea")},
                            false},
                           // The job list's order (latest first), read backwards.
                           {QStringLiteral("NTX_LISTE"),
                            {QStringLiteral("TAFF_DatCrea"), QStringLiteral("TAFF_Numaff")},
                            false}}};
        for (int n = 1; n <= 22; ++n)
            taff.columns.append(text(QStringLiteral("TAFF_USER%1").arg(n), 50));
        for (int n = 1; n <= 10; ++n)
            taff.columns.append(
                column(QStringLiteral("TAFF_USERX%1").arg(n), FieldType::Boolean, false, false));
        // The job's detail text, written into the calculation workbooks.
        taff.columns.append(memo(QStringLiteral("TAFF_DETAIL")));
        t.append({Base::Appli, taff});
    }

    // State history of the custom jobs: appended, never edited; listed by insertion order.
    t.append({Base::Appli,
              {QStringLiteral("TAFF_ETAT"),
               {column(QStringLiteral("TAFF_ETAT_Ordre"), FieldType::Counter, true),
                text(QStringLiteral("TAFF_ETAT_Numaff"), 10), text(QStringLiteral("TAFF_ETAT_Code"), 5),
                column(QStringLiteral("TAFF_ETAT_Date"), FieldType::Date)},
               {QStringLiteral("TAFF_ETAT_Ordre")},
               {{QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TAFF_ETAT_Numaff")}, false}}}});

    // The units of a job of several units, one row each, read by job and unit number.
    t.append(
        {Base::Appli,
         {QStringLiteral("TAFF_DETAIL"),
          {column(QStringLiteral("TAFF_DETAIL_Id"), FieldType::Counter, true),
           text(QStringLiteral("TAFF_DETAIL_Numaff"), 10),
           column(QStringLiteral("TAFF_DETAIL_NumSeq"), FieldType::Long),
           text(QStringLiteral("TAFF_DETAIL_Ident"), 15), text(QStringLiteral("TAFF_DETAIL_ComplIdent"), 20),
           column(QStringLiteral("TAFF_DETAIL_DateDepot"), FieldType::Date),
           column(QStringLiteral("TAFF_DETAIL_DatLivrPrev"), FieldType::Date),
           column(QStringLiteral("TAFF_DETAIL_DatSortieEff"), FieldType::Date),
           text(QStringLiteral("TAFF_DETAIL_NumFact"), 20),
           column(QStringLiteral("TAFF_DETAIL_Destocke"), FieldType::Boolean, false, false)},
          {QStringLiteral("TAFF_DETAIL_Id")},
          {{QStringLiteral("NTX_NUMAFF"),
            {QStringLiteral("TAFF_DETAIL_Numaff"), QStringLiteral("TAFF_DETAIL_NumSeq")},
            false},
           // With the job number, for the vehicle file's guard to reach the job from the index.
           {QStringLiteral("NTX_IDENT"),
            {QStringLiteral("TAFF_DETAIL_Ident"), QStringLiteral("TAFF_DETAIL_Numaff")},
            false},
           {QStringLiteral("NTX_COMPLIDENT"),
            {QStringLiteral("TAFF_DETAIL_ComplIdent"), QStringLiteral("TAFF_DETAIL_Numaff")},
            false}}}});

    // The forecast bill of materials: the articles one unit of a job consumes, one row per line.
    t.append({Base::Appli,
              {QStringLiteral("TNOM"),
               {column(QStringLiteral("TNOM_Id"), FieldType::Counter, true),
                text(QStringLiteral("TNOM_NumAff"), 10),
                column(QStringLiteral("TNOM_NUMORD"), FieldType::Long),
                column(QStringLiteral("TNOM_NumTab"), FieldType::Long),
                text(QStringLiteral("TNOM_CodPere"), 50),
                text(QStringLiteral("TNOM_TypArt"), 1),
                text(QStringLiteral("TNOM_CodArt"), 30),
                text(QStringLiteral("TNOM_LibArt"), 100),
                column(QStringLiteral("TNOM_Qte"), FieldType::Double),
                text(QStringLiteral("TNOM_Destocke"), 1),
                column(QStringLiteral("TNOM_MultR"), FieldType::Long),
                column(QStringLiteral("TNOM_MultS"), FieldType::Long),
                text(QStringLiteral("TNOM_CodFourn"), 12),
                column(QStringLiteral("TNOM_Commande"), FieldType::Boolean, false, false),
                column(QStringLiteral("TNOM_PrixAch"), FieldType::Double),
                column(QStringLiteral("TNOM_PrixVen"), FieldType::Double),
                column(QStringLiteral("TNOM_TauxTVA"), FieldType::Double),
                column(QStringLiteral("TNOM_Lon"), FieldType::Double),
                column(QStringLiteral("TNOM_LarHau"), FieldType::Double),
                column(QStringLiteral("TNOM_NbrPieces"), FieldType::Long),
                column(QStringLiteral("TNOM_NIV"), FieldType::Long),
                text(QStringLiteral("TNOM_CodPereNiv1"), 30),
                text(QStringLiteral("TNOM_CodPereNiv2"), 30),
                text(QStringLiteral("TNOM_Notes"), 255),
                column(QStringLiteral("TNOM_Affecte"), FieldType::Boolean, false, false)},
               {QStringLiteral("TNOM_Id")},
               {{QStringLiteral("NTX_AFF"), {QStringLiteral("TNOM_NumAff")}, false},
                // A job's lines in the order of the window's list by blocks.
                {QStringLiteral("NTX_LISTE"),
                 {QStringLiteral("TNOM_NumAff"), QStringLiteral("TNOM_NumTab"), QStringLiteral("TNOM_NUMORD"),
                  QStringLiteral("TNOM_CodFourn"), QStringLiteral("TNOM_CodArt")},
                 false},
                // A job's stock lines by article and quantity, read from the index alone: the
                // articles and the total weight the window shows.
                {QStringLiteral("NTX_POIDS"),
                 {QStringLiteral("TNOM_NumAff"), QStringLiteral("TNOM_TypArt"), QStringLiteral("TNOM_CodArt"),
                  QStringLiteral("TNOM_Qte")},
                 false}}}});

    // Standard jobs: orders for catalogue products, numbered yearly. Every column but the key
    // may stay empty: a job is first written with a few of them (the customer file's tests and
    // older demo rows write the number and the customer only).
    t.append({Base::Appli,
              {QStringLiteral("TAFS"),
               {text(QStringLiteral("TAFS_NUMAFF"), 10, true),
                text(QStringLiteral("TAFS_CodCli"), 12),
                text(QStringLiteral("TAFS_LIBOPE"), 100),
                column(QStringLiteral("TAFS_DatCrea"), FieldType::Date),
                column(QStringLiteral("TAFS_DatMaj"), FieldType::Date),
                text(QStringLiteral("TAFS_NomClient"), 15),
                text(QStringLiteral("TAFS_Contact"), 50),
                memo(QStringLiteral("TAFS_DetailOpe")),
                text(QStringLiteral("TAFS_NumCmde"), 30),
                column(QStringLiteral("TAFS_DatCmde"), FieldType::Date),
                column(QStringLiteral("TAFS_DatLivrSouh"), FieldType::Date),
                text(QStringLiteral("TAFS_CondPaie"), 3),
                text(QStringLiteral("TAFS_Cal"), 10),
                text(QStringLiteral("TAFS_Site"), 10),
                text(QStringLiteral("TAFS_Stat1"), 10),
                text(QStringLiteral("TAFS_Stat2"), 10),
                text(QStringLiteral("TAFS_Stat3"), 10),
                text(QStringLiteral("TAFS_Notes1"), 100),
                text(QStringLiteral("TAFS_Notes2"), 100),
                text(QStringLiteral("TAFS_NumDev"), 20),
                column(QStringLiteral("TAFS_Montant"), FieldType::Double),
                text(QStringLiteral("TAFS_USER1"), 50),
                text(QStringLiteral("TAFS_USER2"), 50)},
               {QStringLiteral("TAFS_NUMAFF")},
               {{QStringLiteral("TAFS_CodCli"), {QStringLiteral("TAFS_CodCli")}, false},
                // The standard-job list's order (latest first), read backwards.
                {QStringLiteral("NTX_LISTE"),
                 {QStringLiteral("TAFS_DatCrea"), QStringLiteral("TAFS_NUMAFF")},
                 false}}}});

    // The lines of the standard jobs, one ordered article each. The line number is the
    // database's counter, unique over the table: delivery-note lines point to a job line by it.
    // A job's lines are read in the order (job, line, article), the look-ups of a line by the
    // same three values.
    {
        const auto variante = [](const char *name) {
            db::ColumnDef c = text(QString::fromLatin1(name), 2);
            c.defaultValue = QStringLiteral("00");
            return c;
        };
        t.append(
            {Base::Appli,
             {QStringLiteral("TAFS_DETAIL"),
              {column(QStringLiteral("TAFS_DETAIL_NUMLIG"), FieldType::Counter, true),
               text(QStringLiteral("TAFS_DETAIL_NUMAFF"), 10), text(QStringLiteral("TAFS_DETAIL_CODART"), 30),
               text(QStringLiteral("TAFS_DETAIL_LibArt"), 60), variante("TAFS_DETAIL_VARNOM"),
               variante("TAFS_DETAIL_VARGAM"), column(QStringLiteral("TAFS_DETAIL_QTE"), FieldType::Double),
               column(QStringLiteral("TAFS_DETAIL_QTERES"), FieldType::Double),
               column(QStringLiteral("TAFS_DETAIL_QTELIVR"), FieldType::Double),
               text(QStringLiteral("TAFS_DETAIL_Unite"), 10),
               column(QStringLiteral("TAFS_DETAIL_PUNIT"), FieldType::Double),
               column(QStringLiteral("TAFS_DETAIL_PCREMISE"), FieldType::Double),
               column(QStringLiteral("TAFS_DETAIL_DATLIVR"), FieldType::Date),
               text(QStringLiteral("TAFS_DETAIL_NUMCMDE"), 30),
               column(QStringLiteral("TAFS_DETAIL_DATCMDE"), FieldType::Date),
               column(QStringLiteral("TAFS_DETAIL_LANCE"), FieldType::Boolean, false, false),
               text(QStringLiteral("TAFS_DETAIL_NUMBL"), 20),
               column(QStringLiteral("TAFS_DETAIL_FLGATT"), FieldType::Boolean, false, false)},
              {QStringLiteral("TAFS_DETAIL_NUMLIG")},
              {{QStringLiteral("NTX_LIGNE"),
                {QStringLiteral("TAFS_DETAIL_NUMAFF"), QStringLiteral("TAFS_DETAIL_NUMLIG"),
                 QStringLiteral("TAFS_DETAIL_CODART")},
                true},
               {QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TAFS_DETAIL_NUMAFF")}, false}}}});
    }

    // The delivery notes of the standard jobs, one row each, listed by number, highest first;
    // the delivered quantity of a job line sums the lines of every note of its job.
    t.append(
        {Base::Appli,
         {QStringLiteral("TBLI"),
          {text(QStringLiteral("TBLI_NumBL"), 9, true), column(QStringLiteral("TBLI_DatBL"), FieldType::Date),
           text(QStringLiteral("TBLI_NumAff"), 10), text(QStringLiteral("TBLI_NomClient"), 50),
           text(QStringLiteral("TBLI_Site"), 10), text(QStringLiteral("TBLI_NumFact"), 20),
           column(QStringLiteral("TBLI_NonFact"), FieldType::Boolean, false, false),
           column(QStringLiteral("TBLI_FraisPort"), FieldType::Double),
           text(QStringLiteral("TBLI_ModExp"), 2), text(QStringLiteral("TBLI_Transporteur"), 12),
           column(QStringLiteral("TBLI_NbrColis"), FieldType::Long),
           column(QStringLiteral("TBLI_Poids"), FieldType::Double), text(QStringLiteral("TBLI_Notes"), 255)},
          {QStringLiteral("TBLI_NumBL")},
          {{QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TBLI_NumAff")}, false}}}});

    // The lines of the delivery notes. The line number is the database's counter, unique over
    // the table: an invoice line points to a note line by it. A note's lines are sought by
    // (note, line, article); a job line's deliveries by (job line, article). The article's code,
    // label and unit are as long as the job line's they are copied from.
    t.append(
        {Base::Appli,
         {QStringLiteral("TBLI_DETAIL"),
          {text(QStringLiteral("TBLI_DETAIL_NumBL"), 9),
           column(QStringLiteral("TBLI_DETAIL_NumLig"), FieldType::Counter, true),
           column(QStringLiteral("TBLI_DETAIL_NumLigAFS"), FieldType::Long),
           text(QStringLiteral("TBLI_DETAIL_CodArt"), 30), text(QStringLiteral("TBLI_DETAIL_LibArt"), 60),
           column(QStringLiteral("TBLI_DETAIL_Qte"), FieldType::Double),
           text(QStringLiteral("TBLI_DETAIL_Unite"), 10),
           column(QStringLiteral("TBLI_DETAIL_PUnit"), FieldType::Double),
           column(QStringLiteral("TBLI_DETAIL_PCRemise"), FieldType::Double),
           text(QStringLiteral("TBLI_DETAIL_Numcmde"), 30),
           column(QStringLiteral("TBLI_DETAIL_Datcmde"), FieldType::Date),
           column(QStringLiteral("TBLI_DETAIL_DATLIVR"), FieldType::Date),
           column(QStringLiteral("TBLI_DETAIL_FACTURE"), FieldType::Boolean, false, false)},
          {QStringLiteral("TBLI_DETAIL_NumLig")},
          {{QStringLiteral("NTX_LIGNE"),
            {QStringLiteral("TBLI_DETAIL_NumBL"), QStringLiteral("TBLI_DETAIL_NumLig"),
             QStringLiteral("TBLI_DETAIL_CodArt")},
            true},
           {QStringLiteral("NTX_LIGAFS"),
            {QStringLiteral("TBLI_DETAIL_NumLigAFS"), QStringLiteral("TBLI_DETAIL_CodArt")},
            false}}}});

    // The vehicle file: one row per vehicle, found by its key, its chassis number or its
    // registration; the job window lists it by customer. The key is the registration, or a key made from the
    // number of the job that filed it; the job's typed free fields are copied as they were shown.
    {
        db::TableDef tveh{QStringLiteral("TVEH"),
                          {text(QStringLiteral("TVEH_IMMAT"), 20, true),
                           text(QStringLiteral("TVEH_COMPLIDENT"), 30),
                           text(QStringLiteral("TVEH_MARQUE"), 50), text(QStringLiteral("TVEH_CODCLI"), 12)},
                          {QStringLiteral("TVEH_IMMAT")},
                          {// With the key, which the filing reads from this index alone.
                           {QStringLiteral("NTX_COMPLIDENT"),
                            {QStringLiteral("TVEH_COMPLIDENT"), QStringLiteral("TVEH_IMMAT")},
                            false},
                           {QStringLiteral("NTX_CODCLI"),
                            {QStringLiteral("TVEH_CODCLI"), QStringLiteral("TVEH_IMMAT")},
                            false}}};
        for (int n = 1; n <= 22; ++n)
            tveh.columns.append(text(QStringLiteral("TVEH_USER%1").arg(n), 50));
        t.append({Base::Appli, tveh});
    }

    // Periodic work of the vehicle file: one row per vehicle key and type of work, written at
    // each job save and read by nothing in this program.
    t.append({Base::Appli,
              {QStringLiteral("TVEH_DETAIL"),
               {text(QStringLiteral("TVEH_DETAIL_Immat"), 20, true),
                text(QStringLiteral("TVEH_DETAIL_TypTrav"), 5, true),
                column(QStringLiteral("TVEH_DETAIL_PERIOD"), FieldType::Long),
                column(QStringLiteral("TVEH_DETAIL_DATVIS"), FieldType::Date)},
               {QStringLiteral("TVEH_DETAIL_Immat"), QStringLiteral("TVEH_DETAIL_TypTrav")},
               {}}});

    // The labour routing of a job: its operations, one row each, read by job.
    db::TableDef gamme{
        QStringLiteral("TAFFGAM"),
        {column(QStringLiteral("TGAM_Id"), FieldType::Counter, true), text(QStringLiteral("TGAM_NUMAFF"), 10),
         text(QStringLiteral("TGAM_CodSec"), 10), text(QStringLiteral("TGAM_LIBELLE"), 50),
         column(QStringLiteral("TGAM_QteH"), FieldType::Double), text(QStringLiteral("TGAM_CodFourn"), 12),
         column(QStringLiteral("TGAM_Prix"), FieldType::Double),
         column(QStringLiteral("TGAM_NumTab"), FieldType::Long),
         column(QStringLiteral("TGAM_Ordre"), FieldType::Integer),
         // The subcontracting lead time in days, and whether its order was placed.
         column(QStringLiteral("TGAM_Jours"), FieldType::Long),
         column(QStringLiteral("TGAM_CdeOK"), FieldType::Boolean, false, false)},
        {QStringLiteral("TGAM_Id")},
        {{QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TGAM_NUMAFF")}, false}}};
    t.append({Base::Appli, gamme});

    // The quote buffer: work tables with the fields of TNOM and TAFFGAM, copied empty into the
    // local work database at every start, where they keep their rows in the order written.
    for (const auto &[source, copie] : {std::pair{QStringLiteral("TNOM"), QStringLiteral("TMP_TNOM")},
                                        std::pair{QStringLiteral("TAFFGAM"), QStringLiteral("TMP_TGAM")}}) {
        for (const Table &table : t) {
            if (table.def.name != source)
                continue;
            db::TableDef tampon{copie, table.def.columns.mid(1), {}, {}};
            t.append({Base::Appli, tampon});
            break;
        }
    }

    // Document links of a quote taken into a job that has no number yet: they wait in the local
    // work database of the workstation until the job's first save gives them its number.
    t.append({Base::Loc,
              {QStringLiteral("TMP_LIENDOC_DEVIS"),
               {column(QStringLiteral("NUMDOC"), FieldType::Long), text(QStringLiteral("PATHDOC"), 255),
                text(QStringLiteral("NOMDOC"), 255), text(QStringLiteral("TYPEDOC"), 50),
                text(QStringLiteral("TITREDOC"), 255)},
               {},
               {}}});

    // The certificate hand-off: one row per vehicle handed over, in the local work database
    // (copied there empty at every start, as every TMP_ table).
    {
        db::TableDef kestrin{QStringLiteral("TMP_KESTRIN"),
                             {text(QStringLiteral("TAFF_Numaff"), 10), text(QStringLiteral("TCLI_RS"), 50),
                              text(QStringLiteral("TCLI_Adr1"), 50), text(QStringLiteral("TCLI_Adr2"), 50),
                              text(QStringLiteral("TCLI_CodP"), 10), text(QStringLiteral("TCLI_Ville"), 50),
                              text(QStringLiteral("TAFF_NatVeh"), 50),
                              text(QStringLiteral("TAFF_Immatr"), 20)},
                             {},
                             {}};
        for (int n = 1; n <= 22; ++n)
            kestrin.columns.append(text(QStringLiteral("TAFF_USER%1").arg(n), 50));
        kestrin.columns.append(text(QStringLiteral("TAFF_ComplIdent"), 30));
        kestrin.columns.append(text(QStringLiteral("TPAR_Societe"), 50));
        kestrin.columns.append(text(QStringLiteral("TPAR_Adresse"), 101));
        kestrin.columns.append(text(QStringLiteral("TPAR_CP"), 40));
        kestrin.columns.append(text(QStringLiteral("TPAR_Ville"), 50));
        kestrin.columns.append(column(QStringLiteral("TPAR_DatEchQual"), FieldType::Date));
        t.append({Base::Appli, kestrin});
    }

    // Duplication of a job: the job's row once per copy, then its material and labour lines for
    // one copy at a time, with the columns of TAFF, TNOM and TAFFGAM (the lines without their
    // row identities, which the copies get anew), in the local work database.
    for (const auto &[source, copie] : {std::pair{QStringLiteral("TAFF"), QStringLiteral("AFFWRK")},
                                        std::pair{QStringLiteral("TNOM"), QStringLiteral("NOMWRK")},
                                        std::pair{QStringLiteral("TAFFGAM"), QStringLiteral("GAMWRK")}}) {
        for (const Table &table : t) {
            if (table.base != Base::Appli || table.def.name != source)
                continue;
            QList<db::ColumnDef> colonnes;
            for (db::ColumnDef c : table.def.columns) {
                if (c.type == FieldType::Counter)
                    continue;
                // The work rows hold the same number until they are renumbered.
                c.required = false;
                colonnes.append(c);
            }
            t.append({Base::Loc, {copie, colonnes, {}, {}}});
            break;
        }
    }

    // The progress report's rows, one per job: every column of TAFF, whether supplies are still
    // to come, and the unit columns of TAFF_DETAIL. No key and no defaults: what the report does
    // not write stays empty. Its rows are completed by job number.
    {
        db::TableDef avancement{QStringLiteral("TMP_LSTAFF"),
                                {},
                                {},
                                {{QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TAFF_Numaff")}, false}}};
        const auto copier = [&](const QString &table, const QStringList &noms) {
            for (const Table &source : std::as_const(t)) {
                if (source.def.name != table)
                    continue;
                for (db::ColumnDef c : source.def.columns) {
                    if (!noms.isEmpty() && !noms.contains(c.name, Qt::CaseInsensitive))
                        continue;
                    c.required = false;
                    c.defaultValue = QVariant();
                    avancement.columns.append(c);
                }
            }
        };
        copier(QStringLiteral("TAFF"), {});
        avancement.columns.append(text(QStringLiteral("TAFF_FournLivre"), 1));
        copier(QStringLiteral("TAFF_DETAIL"),
               {QStringLiteral("TAFF_DETAIL_NumSeq"), QStringLiteral("TAFF_DETAIL_Ident"),
                QStringLiteral("TAFF_DETAIL_ComplIdent"), QStringLiteral("TAFF_DETAIL_DatLivrPrev")});
        t.append({Base::Loc, avancement});
    }

    // The standard-job list as printed: every column of TAFS, one row per job of the list in
    // the list's order. No key and no defaults: the rows are copies.
    for (const Table &source : std::as_const(t)) {
        if (source.base != Base::Appli || source.def.name != QLatin1String("TAFS"))
            continue;
        db::TableDef liste{QStringLiteral("TMP_LSTAFS"), {}, {}, {}};
        for (db::ColumnDef c : source.def.columns) {
            c.required = false;
            c.defaultValue = QVariant();
            liste.columns.append(c);
        }
        t.append({Base::Loc, liste});
        break;
    }

    // The work in progress of the standard jobs on this workstation: one row per job (its
    // valuation) or per job line (the detailed print, the remaining deliveries), whichever filled
    // it last. No key: each filler empties it first.
    t.append({Base::Loc,
              {QStringLiteral("TMP_ENCOURS"),
               {text(QStringLiteral("Numaff"), 10), text(QStringLiteral("CodCli"), 12),
                text(QStringLiteral("RSCli"), 50), text(QStringLiteral("NumCmde"), 30),
                text(QStringLiteral("Codart"), 30), text(QStringLiteral("Libart"), 60),
                column(QStringLiteral("DatLivr"), FieldType::Date),
                column(QStringLiteral("QteCde"), FieldType::Double),
                column(QStringLiteral("QteLivr"), FieldType::Double),
                column(QStringLiteral("QteReste"), FieldType::Double),
                column(QStringLiteral("StkPhys"), FieldType::Double),
                column(QStringLiteral("PrixUnit"), FieldType::Double)},
               {},
               {}}});

    // The job sheets and the custom-job delivery note of this workstation: one row per sheet line,
    // labour lines "0", parts lines "1". Both fillers are modal and empty it first; no key.
    t.append({Base::Loc,
              {QStringLiteral("TMP_FTRAV"),
               {text(QStringLiteral("TAFF_Numaff"), 5),
                text(QStringLiteral("Ordre"), 1),
                text(QStringLiteral("TAFF_TypFact"), 1),
                text(QStringLiteral("Code"), 30),
                text(QStringLiteral("Lib"), 100),
                column(QStringLiteral("Qte"), FieldType::Double),
                text(QStringLiteral("Pere"), 50),
                column(QStringLiteral("Numtab"), FieldType::Long),
                column(QStringLiteral("Lon"), FieldType::Double),
                column(QStringLiteral("LarHau"), FieldType::Double),
                column(QStringLiteral("NbrPieces"), FieldType::Double),
                column(QStringLiteral("NumOrd"), FieldType::Long),
                column(QStringLiteral("Niv"), FieldType::Long),
                text(QStringLiteral("LibNiv1"), 100),
                text(QStringLiteral("LibNiv2"), 100),
                text(QStringLiteral("LibSite"), 40),
                text(QStringLiteral("TMP_Ident"), 15),
                text(QStringLiteral("TMP_ComplIdent"), 20),
                text(QStringLiteral("TMP_DateDepot"), 10),
                text(QStringLiteral("TMP_DatLivrPrev"), 10),
                text(QStringLiteral("NumSeq"), 2),
                text(QStringLiteral("Travaux"), 50),
                text(QStringLiteral("unite"), 10)},
               {},
               {}}});

    return t;
}

} // namespace schema
