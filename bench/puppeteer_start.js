// The start benchmark's page through Puppeteer: from launching Chromium to
// the first screencast frame that shows the page (its flat colour at the
// middle of the frame's lower half), p50 over several starts.
//   node puppeteer_start.js URL STARTS
const zlib = require('zlib');
const {launch, median, sinceMs} = require('./puppeteer_launch');

const kColour = [0x2a, 0x9d, 0x8f];

// The pixel at (x, y) of a PNG of 8-bit RGB or RGBA, undoing each row's filter.
function pixelOf(png, x, y) {
  const width = png.readUInt32BE(16), colourType = png[25];
  const bytesPerPixel = colourType === 6 ? 4 : 3;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bytesPerPixel;
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let r = 0; r <= y; ++r) {
    const filter = raw[r * (stride + 1)], line = raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0, b = previous[i];
      const c = i >= bytesPerPixel ? previous[i - bytesPerPixel] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (line[i] + predicted) & 0xff;
    }
    [previous, row] = [row, previous];
  }
  return [...previous.subarray(x * bytesPerPixel, x * bytesPerPixel + 3)];
}

async function oneStart(url) {
  const start = process.hrtime.bigint();
  const {browser, close} = await launch();
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    const shown = new Promise((resolve) => {
      session.on('Page.screencastFrame', (event) => {
        session.send('Page.screencastFrameAck', {sessionId: event.sessionId}).catch(() => {});
        const png = Buffer.from(event.data, 'base64');
        const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
        const pixel = pixelOf(png, width >> 1, (height * 3) >> 2);
        if (pixel.every((v, i) => v === kColour[i])) resolve(sinceMs(start));
      });
    });
    await session.send('Page.startScreencast', {format: 'png'});
    const [elapsed] = await Promise.all([shown, page.goto(url)]);
    return elapsed;
  } finally {
    await close();
  }
}

(async () => {
  const [url, starts] = [process.argv[2], Number(process.argv[3] || 10)];
  const times = [];
  for (let i = 0; i < starts; ++i) times.push(await oneStart(url));
  console.log(`puppeteer.start_to_page.p50_ms=${median(times).toFixed(0)}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
