// Validates a HAR file against the HAR 1.2 schema with har-validator.
//   node validate_har.js NPM_FOLDER FILE.har
// Exits 0 when valid; prints the schema's complaints and exits 1 otherwise.
'use strict';
const path = require('path');
const fs = require('fs');
const validator = require(path.join(process.argv[2], 'node_modules', 'har-validator'));
const data = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
validator.har(data).then(
    () => console.log('valid'),
    (error) => {
        console.error(JSON.stringify(error.errors || error.message, null, 1));
        process.exit(1);
    });
