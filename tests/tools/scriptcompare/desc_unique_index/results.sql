/* Place your real USERNAME and PASSWORD below: */
CONNECT 'target.gdb'
USER 'SYSDBA' PASSWORD 'quillborn';



/* Domains: */

/* Tables: */

/* Indexes: */
CREATE UNIQUE DESC INDEX IX_T_CODE ON T (CODE);


/* Foreign keys: */

/* Generators: */

/* Views: */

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
