// The input benchmark's clicks through Puppeteer: from a dispatched mouse
// click to the first screencast frame whose pixel at the click's spot shows
// the colour the click gave the page. Frames are PNG, as the engine asks
// for, and decoded here as far as the row the pixel is on.
//   node puppeteer_input.js URL CLICKS X Y
const zlib = require('zlib');
const {run, median, sinceMs} = require('./puppeteer_launch');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// [r, g, b] of the pixel at (x, y) of an 8-bit RGB or RGBA PNG.
function pixelAt(png, x, y) {
  let width = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      channels = data[9] === 6 ? 4 : 3;
    }
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let r = 0; r <= y; ++r) {
    const filter = raw[r * (stride + 1)], line = raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0, up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      const add = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      row[i] = (line[i] + add) & 0xff;
    }
    [previous, row] = [row, previous];
  }
  return [previous[x * channels], previous[x * channels + 1], previous[x * channels + 2]];
}

const isRed = ([r, , b]) => r > 150 && b < 50;
const isBlue = ([r, , b]) => b > 150 && r < 50;

run(async (page) => {
  const [url, clicks, x, y] = [process.argv[2], ...process.argv.slice(3, 6).map(Number)];
  await page.goto(url);
  const session = await page.createCDPSession();
  let shown = null, waiting = null;
  session.on('Page.screencastFrame', (event) => {
    session.send('Page.screencastFrameAck', {sessionId: event.sessionId}).catch(() => {});
    shown = pixelAt(Buffer.from(event.data, 'base64'), x, y);
    if (waiting && waiting.wanted(shown)) waiting.resolve(true);
  });
  const until = (wanted) => new Promise((resolve) => {
    if (shown && wanted(shown)) return resolve(true);
    const timer = setTimeout(() => resolve(false), 10000);
    waiting = {wanted, resolve: (ok) => { clearTimeout(timer); waiting = null; resolve(ok); }};
  });
  await session.send('Page.startScreencast', {format: 'png', maxWidth: 16384, maxHeight: 16384});
  await page.mouse.move(x, y);
  await until(isRed);
  const times = [];
  let red = true, missed = 0;
  for (let i = 0; i < clicks; ++i) {
    red = !red;
    const start = process.hrtime.bigint();
    const shows = until(red ? isRed : isBlue);
    await page.mouse.down();
    await page.mouse.up();
    if (await shows) times.push(sinceMs(start));
    else ++missed, red = isRed(shown);
  }
  await session.send('Page.stopScreencast');
  console.log(`puppeteer.input.missed=${missed}`);
  console.log(`puppeteer.input_to_pixels_ms=${median(times).toFixed(2)}`);
});
