// The interception benchmark's page through Puppeteer's own protocol
// session: loads with no interception and with every request paused and
// let go on untouched (Fetch.requestPaused, Fetch.continueRequest).
//   node puppeteer_intercept.js PAGE_URL ROUNDS   (PAGE_URL ends in "?")
const {run, median, sinceMs} = require('./puppeteer_launch');

run(async (page) => {
  const [url, rounds] = [process.argv[2], Number(process.argv[3] || 9)];
  const session = await page.createCDPSession();
  session.on('Fetch.requestPaused', (event) => {
    session.send('Fetch.continueRequest', {requestId: event.requestId}).catch(() => {});
  });
  let loads = 0;
  const load = async () => {
    const start = process.hrtime.bigint();
    await page.goto(`${url}puppeteer${++loads}`, {waitUntil: 'load'});
    return sinceMs(start);
  };
  await load();  // warm up
  const bare = [], touching = [];
  for (let round = 0; round < rounds; ++round) {
    bare.push(await load());
    await session.send('Fetch.enable', {patterns: [{urlPattern: '*'}]});
    touching.push(await load());
    await session.send('Fetch.disable');
  }
  console.log(`puppeteer.intercept.bare_ms=${median(bare).toFixed(1)}`);
  console.log(`puppeteer.intercept.touch_nothing_ms=${median(touching).toFixed(1)}`);
  console.log(`puppeteer.intercept.ratio=${(median(touching) / median(bare)).toFixed(2)}`);
});
