// Updates in the real program: a local https server started here (its certificate authority and
// the signing key made for this run), a copy of the program checking it, installing a signed
// update in its own place and restarting into it, and refusing a tampered one with its file
// unchanged. The copy is the end-to-end build (lumenquill-e2e), which takes the endpoint, the key
// and the test authority from its environment; the shipped program has them built in.
import { execFileSync } from 'node:child_process';
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { callHost, programVersion, withProgram } from './lib/program.mjs';
import { waitFor } from './lib/steps.mjs';

const e2eProgram = resolve(import.meta.dirname, '..', process.env.LQ_E2E_BIN ?? 'build/lumenquill-e2e');
const target = `linux-${process.arch === 'x64' ? 'x86_64' : process.arch === 'arm64' ? 'aarch64' : process.arch}`;

/** A certificate authority and a server certificate for localhost, made with openssl. */
function makeCertificates(dir, name) {
  const ssl = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: 'pipe' });
  ssl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '1',
    '-subj', `/CN=${name} test authority`, '-keyout', `${name}-ca.key`, '-out', `${name}-ca.pem`);
  ssl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-subj', '/CN=localhost',
    '-keyout', `${name}-server.key`, '-out', `${name}-server.csr`);
  writeFileSync(join(dir, 'san.cnf'), 'subjectAltName=DNS:localhost,IP:127.0.0.1\n');
  ssl('x509', '-req', '-in', `${name}-server.csr`, '-CA', `${name}-ca.pem`, '-CAkey', `${name}-ca.key`,
    '-CAcreateserial', '-days', '1', '-extfile', 'san.cnf', '-out', `${name}-server.pem`);
  return {
    ca: join(dir, `${name}-ca.pem`),
    key: readFileSync(join(dir, `${name}-server.key`)),
    cert: readFileSync(join(dir, `${name}-server.pem`)),
  };
}

/** A minisign key pair: the public key in the configuration's form and a signer of files. */
function makeSigningKey() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const id = randomBytes(8);
  const idHex = Buffer.from(id).reverse().toString('hex').toUpperCase();
  const text = `untrusted comment: minisign public key ${idHex}\n${Buffer.concat([Buffer.from('Ed'), id, raw]).toString('base64')}\n`;
  const signFile = (data) => {
    const hash = createHash('blake2b512').update(data).digest();
    const signature = sign(null, hash, privateKey);
    const comment = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:lumenquill`;
    const global = sign(null, Buffer.concat([signature, Buffer.from(comment)]), privateKey);
    const sigText =
      'untrusted comment: signature from minisign secret key\n' +
      `${Buffer.concat([Buffer.from('ED'), id, signature]).toString('base64')}\n` +
      `trusted comment: ${comment}\n${global.toString('base64')}\n`;
    return Buffer.from(sigText).toString('base64');
  };
  return { pubkey: Buffer.from(text).toString('base64'), signFile };
}

/** The update server: the manifest and one download, both changeable between runs. */
async function startServer(tls) {
  const state = { manifest: null, download: null, requests: [] };
  const server = https.createServer({ key: tls.key, cert: tls.cert }, (req, res) => {
    state.requests.push(req.url);
    if (req.url === `/updates/linux.json` && state.manifest) {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(state.manifest));
    } else if (req.url.startsWith('/moved/') && state.movedTo) {
      // The address has moved: somewhere else, named by the test.
      res.writeHead(302, { Location: state.movedTo + req.url.slice('/moved'.length) });
      res.end();
    } else if (req.url === '/download/lumenquill' && state.download) {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': state.download.length });
      res.end(state.download);
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const origin = `https://localhost:${server.address().port}`;
  return { state, origin, close: () => new Promise((ok) => server.close(ok)) };
}

const sha = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

async function withUpdateSetup(fn) {
  assert(existsSync(e2eProgram), `the end-to-end build is missing: ${e2eProgram}`);
  const dir = mkdtempSync(join(tmpdir(), 'lq-e2e-updater-'));
  const server = { close: async () => {} };
  try {
    const tls = makeCertificates(dir, 'good');
    const other = makeCertificates(dir, 'other');
    const key = makeSigningKey();
    Object.assign(server, await startServer(tls));
    const copy = join(dir, 'app', 'lumenquill');
    execFileSync('mkdir', ['-p', join(dir, 'app')]);
    copyFileSync(e2eProgram, copy);
    chmodSync(copy, 0o755);
    // The new "program": a script that notes that it was started, with its arguments.
    const marker = join(dir, 'restarted');
    const update = Buffer.from(`#!/bin/sh\necho "started $*" > "${marker}"\n`);
    server.state.manifest = {
      version: '9.9.9',
      notes: 'Signed by the test.',
      pub_date: '2026-12-17T00:00:00Z',
      platforms: { [target]: { url: `${server.origin}/download/lumenquill`, signature: key.signFile(update), size: update.length } },
    };
    const env = (ca = tls.ca, endpoint = `${server.origin}/updates/{{target}}.json`) => ({
      LQ_E2E_UPDATE_ENDPOINT: endpoint,
      LQ_E2E_UPDATE_PUBKEY: key.pubkey,
      LQ_E2E_UPDATE_CA: ca,
    });
    await fn({ dir, copy, marker, update, server, env, otherCa: other.ca });
  } finally {
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

const bannerText = (browser) => browser.execute(() => document.querySelector('.error-banner-text')?.textContent ?? null);

/** Waits for the automatic check's offer in "main" and answers "Install & Restart". */
async function acceptOffer(browser) {
  const message = await waitFor('the update offer', () =>
    browser.execute(() => document.querySelector('.confirm-dialog .confirm-message')?.textContent ?? null), 20000);
  assert(message.startsWith(`LumenQuill 9.9.9 is available. You're on ${programVersion}.`), `offer: ${message}`);
  assert(message.includes('Signed by the test.'), `offer notes: ${message}`);
  const button = await browser.$('button.confirm-btn--confirm');
  assertEqual(await button.getText(), 'Install & Restart', 'the offer button');
  await button.click();
}

test('a tampered update is refused and the program file stays as it was', async () => {
  await withUpdateSetup(async ({ copy, update, server, env }) => {
    const tampered = Buffer.from(update);
    tampered[tampered.length - 2] ^= 1;
    server.state.download = tampered;
    const before = sha(copy);
    await withProgram(
      async ({ browser }) => {
        await acceptOffer(browser);
        const banner = await waitFor('the failure in the banner', async () => {
          const t = await bannerText(browser);
          return t && !t.startsWith('Downloading') ? t : null;
        }, 20000);
        assertEqual(banner, "Couldn't install the update. LumenQuill is still running the version you had.", 'banner');
        assertEqual(sha(copy), before, 'the program file after a tampered update');
        assert(server.state.requests.includes('/download/lumenquill'), 'the update was downloaded');
        // Still running: the host answers.
        assertEqual((await callHost(browser, 'plugin:app|version')).value, programVersion, 'version after the refusal');
      },
      { binary: copy, env: env() },
    );
  });
});

test('a check over plain http or with a certificate that does not verify is refused', async () => {
  await withUpdateSetup(async ({ copy, server, env, otherCa }) => {
    server.state.download = null;
    // A plain http server that would answer the manifest, for a redirect to lead to.
    const plainRequests = [];
    const plain = http.createServer((req, res) => {
      plainRequests.push(req.url);
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(server.state.manifest));
    });
    await new Promise((ok) => plain.listen(0, '127.0.0.1', ok));
    server.state.movedTo = `http://127.0.0.1:${plain.address().port}`;
    try {
      const cases = [
        ['certificate from another authority', env(otherCa), 0],
        ['plain http', env(undefined, server.origin.replace('https:', 'http:') + '/updates/{{target}}.json'), 0],
        // The https address answers with a redirect to plain http: not followed.
        ['a redirect to plain http', env(undefined, `${server.origin}/moved/updates/{{target}}.json`), 1],
      ];
      for (const [name, environment, answered] of cases) {
        const before = server.state.requests.length;
        await withProgram(
          async ({ browser }) => {
            const r = await callHost(browser, 'plugin:updater|check');
            assertEqual(plainRequests, [], `${name}: requests over plain http`);
            assert(!r.ok, `${name}: the check succeeded: ${JSON.stringify(r)}`);
            // The check at start-up (on by default) may reach the server too, so the redirect case
            // asks for at least the one request that was redirected.
            const seen = server.state.requests.length - before;
            if (answered === 0) assertEqual(seen, 0, `${name}: requests answered over https`);
            else assert(seen >= answered, `${name}: requests answered over https: ${seen}`);
          },
          { binary: copy, env: environment, args: [] },
        );
      }
    } finally {
      await new Promise((ok) => plain.close(ok));
    }
  });
});

test('a signed update is installed in the program\'s place and the program restarts into it', async () => {
  await withUpdateSetup(async ({ copy, marker, update, server, env }) => {
    server.state.download = update;
    await withProgram(
      async ({ browser }) => {
        await acceptOffer(browser);
        await waitFor('the installed update', () => readFileSync(copy).equals(update), 20000);
        const started = await waitFor('the restarted program', () => (existsSync(marker) ? readFileSync(marker, 'utf8') : null), 20000);
        assert(started.startsWith('started'), `restart: ${started}`);
      },
      { binary: copy, env: env() },
    );
  });
});
