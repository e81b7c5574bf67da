"""Embree 3 ray casting through ctypes (Debian's libembree3-3), the peer of
world3d's depth and triangle ids in bench/python_peer.py: a scene of one
triangle mesh, one primary ray per pixel centre, the hit distance along the
view axis and the triangle hit, on as many Python threads as asked (ctypes
releases the GIL, and each thread casts its own rows with rtcIntersect1M).

Every ray's mask is set to all ones: an Embree built with ray masks (as
Debian's is) skips geometry whose mask and the ray's share no bit, so a
ray left at mask 0 misses everything. Only what the benchmark needs of
Embree's C interface is declared here."""
import ctypes
import threading

import numpy as np

RTC_GEOMETRY_TYPE_TRIANGLE = 0
RTC_BUFFER_TYPE_INDEX = 0
RTC_BUFFER_TYPE_VERTEX = 1
RTC_FORMAT_UINT3 = 0x5003
RTC_FORMAT_FLOAT3 = 0x9003
RTC_INVALID_GEOMETRY_ID = 0xFFFFFFFF

# struct RTCRayHit (embree3/rtcore_ray.h): RTCRay then RTCHit, 16-byte aligned.
RAY_HIT = np.dtype({
    "names": ["org", "tnear", "dir", "time", "tfar", "mask", "id", "flags",
              "Ng", "u", "v", "primID", "geomID", "instID"],
    "formats": [("<f4", 3), "<f4", ("<f4", 3), "<f4", "<f4", "<u4", "<u4", "<u4",
                ("<f4", 3), "<f4", "<f4", "<u4", "<u4", "<u4"],
    "offsets": [0, 12, 16, 28, 32, 36, 40, 44, 48, 60, 64, 68, 72, 76],
    "itemsize": 80})


class IntersectContext(ctypes.Structure):
    """struct RTCIntersectContext with one instance level, as
    rtcInitIntersectContext fills it (the trailing float is read only by a
    build with minimum widths; zero there is "none")."""
    _fields_ = [("flags", ctypes.c_uint), ("filter", ctypes.c_void_p),
                ("instID", ctypes.c_uint * 1), ("minWidthDistanceFactor", ctypes.c_float)]


def _library():
    lib = ctypes.CDLL("libembree3.so.3")
    lib.rtcNewDevice.restype = ctypes.c_void_p
    lib.rtcNewDevice.argtypes = [ctypes.c_char_p]
    lib.rtcNewScene.restype = ctypes.c_void_p
    lib.rtcNewScene.argtypes = [ctypes.c_void_p]
    lib.rtcNewGeometry.restype = ctypes.c_void_p
    lib.rtcNewGeometry.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.rtcSetNewGeometryBuffer.restype = ctypes.c_void_p
    lib.rtcSetNewGeometryBuffer.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint,
                                            ctypes.c_int, ctypes.c_size_t, ctypes.c_size_t]
    lib.rtcCommitGeometry.argtypes = [ctypes.c_void_p]
    lib.rtcAttachGeometry.restype = ctypes.c_uint
    lib.rtcAttachGeometry.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    lib.rtcReleaseGeometry.argtypes = [ctypes.c_void_p]
    lib.rtcCommitScene.argtypes = [ctypes.c_void_p]
    lib.rtcReleaseScene.argtypes = [ctypes.c_void_p]
    lib.rtcReleaseDevice.argtypes = [ctypes.c_void_p]
    lib.rtcGetDeviceError.restype = ctypes.c_int
    lib.rtcGetDeviceError.argtypes = [ctypes.c_void_p]
    lib.rtcIntersect1M.argtypes = [ctypes.c_void_p, ctypes.POINTER(IntersectContext),
                                   ctypes.c_void_p, ctypes.c_uint, ctypes.c_size_t]
    return lib


class EmbreeScene:
    """One triangle mesh (vertices (N, 3), triangles (M, 3)) ready to cast
    rays at."""

    def __init__(self, vertices, triangles):
        self.lib = lib = _library()
        self.device = lib.rtcNewDevice(None)
        if not self.device:
            raise RuntimeError("rtcNewDevice failed")
        self.scene = lib.rtcNewScene(self.device)
        geometry = lib.rtcNewGeometry(self.device, RTC_GEOMETRY_TYPE_TRIANGLE)
        vertices = np.ascontiguousarray(vertices, dtype=np.float32)
        triangles = np.ascontiguousarray(triangles, dtype=np.uint32)
        for kind, fmt, array in ((RTC_BUFFER_TYPE_VERTEX, RTC_FORMAT_FLOAT3, vertices),
                                 (RTC_BUFFER_TYPE_INDEX, RTC_FORMAT_UINT3, triangles)):
            pointer = lib.rtcSetNewGeometryBuffer(geometry, kind, 0, fmt, 12, len(array))
            if not pointer:
                raise RuntimeError("rtcSetNewGeometryBuffer failed: "
                                   f"error {lib.rtcGetDeviceError(self.device)}")
            ctypes.memmove(pointer, array.ctypes.data, array.nbytes)
        lib.rtcCommitGeometry(geometry)
        lib.rtcAttachGeometry(self.scene, geometry)
        lib.rtcReleaseGeometry(geometry)
        lib.rtcCommitScene(self.scene)
        if lib.rtcGetDeviceError(self.device) != 0:
            raise RuntimeError(f"Embree error {lib.rtcGetDeviceError(self.device)}")

    def close(self):
        self.lib.rtcReleaseScene(self.scene)
        self.lib.rtcReleaseDevice(self.device)

    @staticmethod
    def rays(pose, focal, width, height):
        """The primary rays of a view, one per pixel centre, row by row,
        from a GL camera-to-world pose and a focal length in pixels with
        the principal point at the centre: directions with view-axis
        component 1, so a hit's tfar is its depth along the view axis."""
        cols, rows = np.meshgrid(np.arange(width, dtype=np.float32) + 0.5,
                                 np.arange(height, dtype=np.float32) + 0.5)
        camera = np.stack([(cols - width / 2) / focal, -(rows - height / 2) / focal,
                           -np.ones_like(cols)], axis=-1)
        rays = np.zeros(width * height, dtype=RAY_HIT)
        rays["org"] = pose[:3, 3]
        rays["dir"] = (camera.reshape(-1, 3) @ pose[:3, :3].T).astype(np.float32)
        rays["tfar"] = np.inf
        rays["mask"] = 0xFFFFFFFF
        rays["geomID"] = RTC_INVALID_GEOMETRY_ID
        rays["primID"] = RTC_INVALID_GEOMETRY_ID
        rays["instID"] = RTC_INVALID_GEOMETRY_ID
        return rays

    def cast(self, rays, shape, threads=1):
        """Depth along the view axis (inf where missed) and triangle ids (-1
        where missed) of `rays` (from rays(); not changed), in `shape`."""
        hits = rays.copy()

        def run(part):
            context = IntersectContext(0, None, (ctypes.c_uint * 1)(RTC_INVALID_GEOMETRY_ID), 0.0)
            self.lib.rtcIntersect1M(self.scene, ctypes.byref(context), part.ctypes.data,
                                    len(part), RAY_HIT.itemsize)

        parts = np.array_split(hits, threads)  # views of hits, written in place
        workers = [threading.Thread(target=run, args=(part,)) for part in parts[1:]]
        for worker in workers:
            worker.start()
        run(parts[0])
        for worker in workers:
            worker.join()
        hit = hits["geomID"] != RTC_INVALID_GEOMETRY_ID
        depth = np.where(hit, hits["tfar"], np.inf).astype(np.float32).reshape(shape)
        ids = np.where(hit, hits["primID"].astype(np.int64), -1).reshape(shape)
        return depth, ids
