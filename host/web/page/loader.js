// Fetches a file with a figure of how much has come, for the page's loading note.

// Gives the file's bytes; onProgress(fraction) is called as they arrive, when the size is known.
export async function fetchWithProgress(url, onProgress) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body || !total) return response.arrayBuffer();
  const reader = response.body.getReader();
  const bytes = new Uint8Array(total);
  let got = 0;
  onProgress(0);
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    if (got + value.length > total) throw new Error(`${url} is longer than it said`);
    bytes.set(value, got);
    got += value.length;
    onProgress(got / total);
  }
  return bytes.subarray(0, got);
}
