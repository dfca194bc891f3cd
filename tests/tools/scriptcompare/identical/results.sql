/* Place your real USERNAME and PASSWORD below: */
SET SQL DIALECT 3;
CONNECT 'target.gdb'
USER 'SYSDBA' PASSWORD 'quillborn';

/* Revoke: */
REVOKE SELECT ON CUSTOMER FROM PUBLIC;
REVOKE ALL ON ORDERS FROM CLERK;


/* Domains: */

/* Tables: */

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
/* Grants: */
GRANT SELECT ON CUSTOMER TO PUBLIC;
GRANT ALL ON ORDERS TO CLERK;
