// The JavaScript side of the script-literal fuzz target: reads one JSON line
// per case, {"script": ..., "value": ...}, parses the script with the
// JavaScript parser node itself carries (acorn), and answers one line:
// "ok" when the script is exactly one string literal whose value is
// `value`, else what it is instead.
'use strict';
// Node's own copy when it is reachable (--expose-internals), else the
// system's (Debian's node-acorn).
function loadAcorn() {
  try {
    return require('internal/deps/acorn/acorn/dist/acorn');
  } catch (e) {
    return require('acorn');
  }
}
const acorn = loadAcorn();
const readline = require('readline');

function judge(script, value) {
  let program;
  try {
    program = acorn.parse(script, {ecmaVersion: 'latest'});
  } catch (e) {
    return 'does not parse: ' + e.message;
  }
  if (program.body.length !== 1) return 'holds ' + program.body.length + ' statements';
  const statement = program.body[0];
  if (statement.type !== 'ExpressionStatement') return 'is a ' + statement.type;
  const literal = statement.expression;
  if (literal.type !== 'Literal' || typeof literal.value !== 'string') return 'is a ' + literal.type;
  if (literal.start !== 0 || literal.end !== script.length) return 'has more than the literal';
  if (literal.value !== value) return 'has the value ' + JSON.stringify(literal.value);
  return 'ok';
}

const lines = readline.createInterface({input: process.stdin, terminal: false});
lines.on('line', (line) => {
  const input = JSON.parse(line);
  process.stdout.write(judge(input.script, input.value).replace(/\n/g, ' ') + '\n');
});
