import { describe, expect, it } from 'vitest';
import { imageUrlForPath } from './imageUrl';

describe('imageUrlForPath', () => {
  it.each([
    ['/home/u/cat.png', 'lq-image://localhost/home/u/cat.png'],
    ['/home/u/a b/#1?.png', 'lq-image://localhost/home/u/a%20b/%231%3F.png'],
    ['/x/ça.png', 'lq-image://localhost/x/%C3%A7a.png'],
    ['/x/%41(1)!.png', 'lq-image://localhost/x/%2541%281%29%21.png'],
    ['/a\\b.png', 'lq-image://localhost/a%5Cb.png'],
  ])('%s', (path, url) => {
    expect(imageUrlForPath(path)).toBe(url);
  });

  it('round-trips through the address parser', () => {
    const path = '/home/u/a b/日本 #?.png';
    const url = new URL(imageUrlForPath(path));
    expect(decodeURIComponent(url.pathname)).toBe(path);
  });
});
