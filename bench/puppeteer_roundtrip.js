// The same script round trip as bench_engine_roundtrip, through Puppeteer's
// page.evaluate on the same Chromium with the same flags.
//   node puppeteer_roundtrip.js URL RUNS
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

(async () => {
  const [url, runs] = [process.argv[2], Number(process.argv[3] || 2000)];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelo-puppeteer-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    ignoreDefaultArgs: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 600});
    await page.goto(url);
    const script = () => document.elementFromPoint(100, 100).outerHTML;
    for (let i = 0; i < 200; ++i) await page.evaluate(script);
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const start = process.hrtime.bigint();
      await page.evaluate(script);
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    console.log(`puppeteer.roundtrip.p50_ms=${at(0.5).toFixed(3)}`);
    console.log(`puppeteer.roundtrip.p99_ms=${at(0.99).toFixed(3)}`);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
