// Saves one screencast frame of a page as the browser sends it (PNG), for
// the inflate benchmark's fixtures in bench/frames/.
//   node puppeteer_frames.js URL WIDTH HEIGHT OUT.png
const fs = require('fs');
const {run} = require('./puppeteer_launch');

run(async (page) => {
  const [url, width, height, out] = process.argv.slice(2);
  await page.setViewport({width: Number(width), height: Number(height)});
  await page.goto(url, {waitUntil: 'load'});
  const session = await page.createCDPSession();
  const frame = new Promise((resolve) => session.once('Page.screencastFrame', resolve));
  await session.send('Page.startScreencast', {format: 'png', maxWidth: 16384, maxHeight: 16384});
  const {data, sessionId} = await frame;
  await session.send('Page.screencastFrameAck', {sessionId});
  await session.send('Page.stopScreencast');
  fs.writeFileSync(out, Buffer.from(data, 'base64'));
});
