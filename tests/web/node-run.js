// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test built for node (-sNODERAWFS=1): node-run.js TEST.js [arguments...]
// The test's standard output and error are this process's; its exit status
// is this process's. SCHOOLMATH_TEST_ENV (JSON), when set, holds the
// environment variables the test sees.
'use strict';
const path = require('path');

const [script, ...args] = process.argv.slice(2);
const createInstance = require(path.resolve(script));
const environment = process.env.SCHOOLMATH_TEST_ENV ? JSON.parse(process.env.SCHOOLMATH_TEST_ENV) : {};

function finish(code, what) {
    if (what && !(what.name === 'ExitStatus'))
        process.stderr.write(String(what && what.stack || what) + '\n');
    // Qt's timers may still be pending in node's loop: end here.
    process.exit(code);
}

createInstance({
    arguments: args,
    thisProgram: path.basename(script, '.js'),
    preRun: [module => {
        if (module.ENV)
            Object.assign(module.ENV, environment);
        else if (Object.keys(environment).length)
            process.stderr.write('node-run: the test was linked without ENV among its runtime methods; its environment is lost\n');
    }],
    print: text => process.stdout.write(text + '\n'),
    printErr: text => process.stderr.write(text + '\n'),
    quit: (code, what) => finish(code, what),
    onAbort: what => finish(134, 'aborted: ' + what),
}).catch(error => finish(1, error));
