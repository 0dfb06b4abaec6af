// The paint benchmark's page through Puppeteer: screencast frames per second
// that reach a client which acknowledges each at once and decodes none.
//   node puppeteer_paint.js URL SECONDS
const {run} = require('./puppeteer_launch');

run(async (page) => {
  const [url, seconds] = [process.argv[2], Number(process.argv[3] || 5)];
  await page.goto(url);
  const session = await page.createCDPSession();
  let frames = 0;
  session.on('Page.screencastFrame', (event) => {
    ++frames;
    session.send('Page.screencastFrameAck', {sessionId: event.sessionId}).catch(() => {});
  });
  await session.send('Page.startScreencast', {format: 'png', maxWidth: 16384, maxHeight: 16384});
  await new Promise((resolve) => setTimeout(resolve, 1000));  // warm up
  frames = 0;
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  await session.send('Page.stopScreencast');
  console.log(`puppeteer.paint.fps=${(frames / elapsed).toFixed(1)}`);
});
