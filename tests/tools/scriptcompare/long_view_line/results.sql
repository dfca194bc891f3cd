/* Place your real USERNAME and PASSWORD below: */
CONNECT 'target.gdb'
USER 'SYSDBA' PASSWORD 'quillborn';



/* Domains: */

/* Tables: */

/* Indexes: */

/* Foreign keys: */

/* Generators: */

/* Views: */
CREATE VIEW V_WIDE AS
SELECT ID, ID + 0 AS C000, ID + 1 AS C001, ID + 2 AS C002, ID + 3 AS C003, ID + 4 AS C004, ID + 5 AS C005, ID + 6 AS C006, ID + 7 AS C007, ID + 8 AS C008, ID + 9 AS C009, ID + 10 AS C010, ID + 11 AS C011, ID + 12 AS C012, ID + 13 AS C013, ID + 14 AS C014, ID + 15 AS C015, ID + 16 AS C016      FROM T
WHERE ID > 0;


/* Exceptiones: */

COMMIT WORK;
SET AUTODDL OFF;

SET TERM ^ ;


SET TERM ; ^
COMMIT WORK ;
SET AUTODDL ON;


/* Triggers: */
SET TERM ^ ;
COMMIT WORK ^
SET TERM ; ^

/* External functions : */
