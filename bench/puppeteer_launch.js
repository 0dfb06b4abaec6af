// Puppeteer on the same Chromium with the same flags as node.dll, for the
// engine benchmarks' side-by-side figures. run(body) launches it, hands a
// page of 800 x 600 to body and closes everything after.
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// Chromium with a fresh profile, which close() ends and removes.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelo-puppeteer-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    ignoreDefaultArgs: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

async function withPage(body) {
  const {browser, close} = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 600});
    await body(page);
  } finally {
    await close();
  }
}

function run(body) {
  withPage(body).catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const sinceMs = (start) => Number(process.hrtime.bigint() - start) / 1e6;

module.exports = {launch, run, median, sinceMs};
