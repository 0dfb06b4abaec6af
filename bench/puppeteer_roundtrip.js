// The same script round trip as bench_engine_roundtrip, through Puppeteer's
// page.evaluate on the same Chromium with the same flags.
//   node puppeteer_roundtrip.js URL RUNS
const {run, sinceMs} = require('./puppeteer_launch');

run(async (page) => {
  const [url, runs] = [process.argv[2], Number(process.argv[3] || 2000)];
  await page.goto(url);
  const script = () => document.elementFromPoint(100, 100).outerHTML;
  for (let i = 0; i < 200; ++i) await page.evaluate(script);
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    await page.evaluate(script);
    times.push(sinceMs(start));
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`puppeteer.roundtrip.p50_ms=${at(0.5).toFixed(3)}`);
  console.log(`puppeteer.roundtrip.p99_ms=${at(0.99).toFixed(3)}`);
});
