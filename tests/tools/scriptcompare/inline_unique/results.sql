/* Place your real USERNAME and PASSWORD below: */
CONNECT 'target.gdb'
USER 'SYSDBA' PASSWORD 'quillborn';



/* Domains: */

/* Tables: */
ALTER TABLE CUSTOMER ADD "Phone" VARCHAR ( 20 ) CHARACTER SET UTF8 ;

/* Indexes: */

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
